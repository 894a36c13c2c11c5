// The unlocked vault's components, one chunk the welcome screen does without.
export { default as Workspace } from './Workspace.svelte';
export { default as WorkspaceDialogs } from './WorkspaceDialogs.svelte';
