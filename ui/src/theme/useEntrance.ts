import { useLayoutEffect, useRef, type DependencyList } from 'react';
import { enter, type Entrance } from './motion';

/**
 * Plays an entrance on the referenced element when it first appears and whenever a value in
 * `replayOn` changes. Runs before paint, so the element never flashes at its resting place.
 */
export function useEntrance<T extends Element>(entrance: Entrance, replayOn: DependencyList = []) {
  const ref = useRef<T>(null);
  useLayoutEffect(() => void enter(ref.current, entrance), replayOn);
  return ref;
}
