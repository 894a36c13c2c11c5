export {
  BrowserClipboardOwner,
  platformClipboard,
  systemClock,
  type ClipboardPort,
  type Clock,
} from './browser-owner.ts';
export {
  ClipboardOwner,
  type ClipboardOwnerOptions,
  type ClipboardReply,
  type ClipboardRequest,
} from './owner.ts';
export { ClipboardError, clipboardErrorCodes, type ClipboardErrorCode } from './errors.ts';
export { copyNotice, copyNoticeDuration, isClipboardInterval } from './messages.ts';
