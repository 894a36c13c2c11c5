import { mount } from 'svelte';
import type { LocalStore } from '../vault/index.ts';
import './styles/index.css';
import App from './App.svelte';
import { FrameState } from './state/index.ts';

// Which form the welcome screen shows is usually known within a few
// milliseconds of this code's arrival: waiting that long spares a first frame
// of "Opening…" followed by the form in the next. A slow store shows
// "Opening…" after this at most.
const storeWaitMs = 50;

/** Starts the interface on the store the entry began opening. */
export async function startPage(store: Promise<LocalStore>, missing: Promise<boolean>): Promise<void> {
  const target = document.getElementById('app');
  if (!target) throw new Error('Missing #app');
  const frame = new FrameState({ store, missing });
  await Promise.race([frame.session.formKnown(), new Promise((resolve) => setTimeout(resolve, storeWaitMs))]);
  mount(App, { target, props: { frame } });
}
