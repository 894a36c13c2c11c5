// Where the feedback lines stand, and a new draft started again as another kind.
import { newEntryDraft, type EntryKind, type VaultEntry } from '../../vault/index.ts';

export interface FeedbackPlace {
  /** The error line stands in the entry pane rather than above the list. */
  errorInPane: boolean;
  /** The status line stands in the entry pane rather than above the list. */
  statusInPane: boolean;
}

/**
 * An open edit keeps its errors beside it; where the phone layout hides the
 * list behind an open pane, both lines move into the pane, where the user looks.
 */
export function feedbackPlace(flags: { editing: boolean; phone: boolean; paneOpen: boolean }): FeedbackPlace {
  const listHidden = flags.phone && flags.paneOpen;
  return { errorInPane: flags.editing || listHidden, statusInPane: listHidden };
}

/**
 * A blank draft of `kind` that keeps what the kinds share and the user may
 * already have typed: the name, the notes, the bookmark, custom fields and tags.
 */
export function redraftAs(draft: VaultEntry, kind: EntryKind): VaultEntry {
  const fresh = newEntryDraft(kind).entry;
  const { customFields, tags } = draft;
  // Secure notes have no category of their own, so the draft rule never yields one.
  return {
    ...fresh,
    kind,
    title: draft.title,
    notes: draft.notes,
    favorite: draft.favorite,
    ...(customFields === undefined ? {} : { customFields }),
    ...(tags === undefined ? {} : { tags }),
  };
}
