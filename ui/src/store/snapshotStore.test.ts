import { describe, expect, it, vi } from 'vitest';
import { SnapshotStore } from './snapshotStore';

interface Counter {
  count: number;
  label: string;
  items: readonly number[];
}

const ITEMS = [1, 2];

class CounterStore extends SnapshotStore<Counter> {
  constructor() {
    super({ count: 1, label: 'one', items: ITEMS });
  }

  set = (changes: Partial<Counter>) => this.patch(changes);
}

/** A fresh store with one subscriber counting its notifications. */
function watchedStore() {
  const store = new CounterStore();
  const notified = vi.fn();
  const unsubscribe = store.subscribe(notified);
  return { store, notified, unsubscribe, before: store.getSnapshot() };
}

describe('the store core', () => {
  it.each<[string, Partial<Counter>]>([
    ['an empty update', {}],
    ['the same number', { count: 1 }],
    ['the same text and the same list', { label: 'one', items: ITEMS }],
  ])('keeps its snapshot and notifies nobody for %s', (_name, changes) => {
    const { store, notified, before } = watchedStore();
    store.set(changes);
    expect(notified).not.toHaveBeenCalled();
    expect(store.getSnapshot()).toBe(before);
  });

  it.each<[string, Partial<Counter>]>([
    ['a new number', { count: 2 }],
    ['an equal list that is another list', { items: [1, 2] }],
    ['one changed field among unchanged ones', { count: 1, label: 'two' }],
  ])('takes %s as a new snapshot and notifies once', (_name, changes) => {
    const { store, notified, before } = watchedStore();
    store.set(changes);
    expect(notified).toHaveBeenCalledTimes(1);
    expect(store.getSnapshot()).not.toBe(before);
    expect(store.getSnapshot()).toEqual({ ...before, ...changes });
    expect(before).toEqual({ count: 1, label: 'one', items: ITEMS });
  });

  it('notifies every subscriber until it unsubscribes', () => {
    const { store, notified, unsubscribe } = watchedStore();
    const other = vi.fn();
    store.subscribe(other);
    store.set({ count: 2 });
    unsubscribe();
    store.set({ count: 3 });
    expect(notified).toHaveBeenCalledTimes(1);
    expect(other).toHaveBeenCalledTimes(2);
  });
});
