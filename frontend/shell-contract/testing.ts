// For fakes of the shell's bridge in tests.
import type { ShellErrorCode } from './index.ts';

/** A refusal as the shell's bridge rejects: a plain `{ code, message }`, not an Error. */
export function bridgeRefusal(code: ShellErrorCode, message: string): Promise<never> {
  return Promise.reject({ code, message });
}
