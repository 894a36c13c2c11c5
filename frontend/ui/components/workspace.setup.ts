import { loadWorkspace } from './workspace.ts';

await loadWorkspace();
