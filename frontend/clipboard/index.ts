export {
  BrowserClipboardOwner,
  platformClipboard,
  systemClock,
  type ClipboardPort,
  type Clock,
} from './browser-owner.ts';
export {
  ClipboardOwner,
  findCommandBridge,
  type ClipboardOwnerOptions,
  type ClipboardReply,
  type ClipboardRequest,
  type CommandBridge,
} from './owner.ts';
export { clipboardMessages, copyNotice, copyNoticeDuration, isClipboardInterval } from './messages.ts';
