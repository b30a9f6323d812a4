/**
 * The core every page store builds on: an immutable snapshot that subscribers follow. It knows
 * nothing of React; views read it through `useStoreValue`.
 */
export class SnapshotStore<T extends object> {
  private snapshot: T;
  private readonly listeners = new Set<() => void>();

  constructor(initial: T) {
    this.snapshot = initial;
  }

  getSnapshot = () => this.snapshot;

  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };

  protected patch(changes: Partial<T>) {
    const next = { ...this.snapshot, ...changes };
    const changed = (Object.keys(changes) as (keyof T)[]).some(
      (key) => !Object.is(next[key], this.snapshot[key]),
    );
    if (!changed) return; // unchanged: no render
    this.snapshot = next;
    this.listeners.forEach((notify) => notify());
  }
}
