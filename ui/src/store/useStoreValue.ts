import { useSyncExternalStore } from 'react';

/** What a view can follow: a current snapshot and a way to hear of the next one. */
export interface ReadableStore<S> {
  getSnapshot: () => S;
  subscribe: (listener: () => void) => () => void;
}

/**
 * Reads one value of a store; `pick` must return a primitive or a stored reference. A view
 * redraws only when its own value changes, not with every change of the store.
 */
export const useStoreValue = <S, V>(store: ReadableStore<S>, pick: (s: S) => V): V =>
  useSyncExternalStore(store.subscribe, () => pick(store.getSnapshot()));
