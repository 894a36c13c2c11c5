// Per-call cost of the three generators with their default options; the panel
// regenerates on every keystroke, so each must stay well under a frame.
import { generatePassphrase, generatePassword, generateUsername } from '../frontend/generators/index.ts';
import { median } from './measure.ts';

const callsPerBatch = 1000;
const budgetMicroseconds = 50;

for (const [name, generate] of [
  ['password, defaults', () => generatePassword()],
  ['passphrase, defaults', () => generatePassphrase()],
  ['username, defaults', () => generateUsername()],
] as const) {
  const figure = await median(name, () => {
    for (let i = 0; i < callsPerBatch; i++) generate();
  }, 15, 3);
  // Milliseconds per batch of a thousand calls equal microseconds per call.
  const perCall = (figure.medianMs * 1000) / callsPerBatch;
  const verdict = perCall <= budgetMicroseconds ? 'within' : 'OVER';
  console.log(
    `${`${name} per call`.padEnd(56)} ${perCall.toFixed(2).padStart(10)} µs  (median of ${figure.runs} batches of ${callsPerBatch})  budget ≤ ${budgetMicroseconds} µs: ${verdict}`,
  );
}
