/** Runs operations one at a time in call order; a failure reaches its caller but never stalls the queue. */
export class OperationQueue {
  #chain: Promise<unknown> = Promise.resolve();

  enqueue<T>(operation: () => Promise<T>): Promise<T> {
    const run = this.#chain.then(operation);
    this.#chain = run.catch(() => undefined);
    return run;
  }
}
