// The unlocked vault's components are fetched once an action that can open the
// vault starts (the key's derivation covers it), so the welcome screen is
// painted, and stays resident, without their code.
export type WorkspaceParts = typeof import('./workspace-parts.ts');

let loaded: WorkspaceParts | null = null;
let loading: Promise<WorkspaceParts> | null = null;

/** The parts if they have arrived, else null. */
export function loadedWorkspace(): WorkspaceParts | null {
  return loaded;
}

/** Fetches the parts once; later calls share the first fetch. */
export function loadWorkspace(): Promise<WorkspaceParts> {
  loading ??= import('./workspace-parts.ts').then((parts) => (loaded = parts));
  return loading;
}
