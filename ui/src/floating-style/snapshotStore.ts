import { useSyncExternalStore } from 'react';

/** An observable snapshot: views read it through `useStoreValue`, changes notify subscribers. */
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

/** `pick` must return a primitive or a stored reference, never a new object. */
export const useStoreValue = <S extends object, V>(store: SnapshotStore<S>, pick: (s: S) => V) =>
  useSyncExternalStore(store.subscribe, () => pick(store.getSnapshot()));
