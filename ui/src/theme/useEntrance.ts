import { useLayoutEffect, useRef } from 'react';
import { enter, type Entrance } from './motion';

/**
 * Plays an entrance on the referenced element when it first appears. Runs before paint, so the
 * element never flashes at its resting place first; ends with the element.
 */
export function useEntrance<T extends Element>(entrance: Entrance) {
  const ref = useRef<T>(null);
  useLayoutEffect(() => enter(ref.current, entrance), []);
  return ref;
}
