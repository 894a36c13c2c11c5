// Shared timing helpers for the benchmarks: medians of repeated runs.

export interface Figure {
  name: string;
  medianMs: number;
  runs: number;
}

/** Runs `work` `runs` times after `warmup` unmeasured runs and returns the median in ms. */
export async function median(name: string, work: () => unknown, runs = 7, warmup = 1): Promise<Figure> {
  for (let i = 0; i < warmup; i++) await work();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    (globalThis as { gc?: () => void }).gc?.();
    const start = performance.now();
    await work();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  const mid = Math.floor(times.length / 2);
  const medianMs = times.length % 2 ? times[mid]! : (times[mid - 1]! + times[mid]!) / 2;
  return { name, medianMs, runs };
}

/** Prints one line per figure, with an optional budget verdict. */
export function report(figure: Figure, budget?: { limitMs: number } | { ratioTo: Figure; limit: number }): void {
  let line = `${figure.name.padEnd(56)} ${figure.medianMs.toFixed(2).padStart(10)} ms  (median of ${figure.runs})`;
  if (budget && 'limitMs' in budget) {
    line += `  budget ≤ ${budget.limitMs} ms: ${figure.medianMs <= budget.limitMs ? 'within' : 'OVER'}`;
  } else if (budget) {
    const ratio = figure.medianMs / budget.ratioTo.medianMs;
    line += `  ${ratio.toFixed(2)}× floor (budget ≤ ${budget.limit}×): ${ratio <= budget.limit ? 'within' : 'OVER'}`;
  }
  console.log(line);
}
