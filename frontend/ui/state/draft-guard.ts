/** What the parts beside the editor need of the open edit: its guard, and closing it. */
export interface DraftGuard {
  readonly editing: boolean;
  readonly draftDirty: boolean;
  /** Shows the draft with the refusal when it has unsaved changes; true when refused. */
  refuseWhileDirty(message: string): boolean;
  closeDraft(): void;
  /** Hides the revealed password. */
  conceal(): void;
  saveDraft(): Promise<void>;
}
