// The benchmark's additions to the product page in the shell's benchmark
// build: a module loaded before the product's own, which stays as it ships.
// The driver calls these through the probe; the product never sees them.
import { appName, openLocalStore, readCurrent, replaceCurrent } from '../frontend/vault/index.ts';
import { derivationTime, installTimer, installUnlockProbe, mixedRecord } from './app-figures.ts';
import './browser.bench.page.ts';

declare global {
  interface Window {
    shellBench?: {
      /** Stores a vault of `count` mixed entries as the product's current record. */
      storeMixed(count: number): Promise<void>;
      installTimer(fromDispatch?: boolean): void;
      installUnlockProbe(): void;
      derivationTime(): Promise<number>;
    };
  }
}

window.shellBench = {
  async storeMixed(count) {
    const record = await mixedRecord(count);
    const store = await openLocalStore(appName);
    try {
      await replaceCurrent(store, await readCurrent(store), record);
    } finally {
      store.close();
    }
  },
  installTimer,
  installUnlockProbe,
  derivationTime,
};
