import { useSyncExternalStore } from 'react';
import type { SnapshotStore } from './snapshotStore';

/** Reads one value of a store; `pick` must return a primitive or a stored reference. */
export const useStoreValue = <S extends object, V>(store: SnapshotStore<S>, pick: (s: S) => V): V =>
  useSyncExternalStore(store.subscribe, () => pick(store.getSnapshot()));
