import { useLayoutEffect, type RefObject } from 'react';
import { heldLoopTogether, type HeldLoop } from '../../theme/heldLoop';
import { EASE } from '../../theme/easing';

// Six values each way: the dot grows by under two pixels, which more frames would not show.
const BREATH: HeldLoop = { duration: 0.95, ease: EASE.sineInOut, stepsEachWay: 5 };

/** While live, the status dot swells to 116 % and back with its halo fading in and out. */
export function useBreathing(
  dotRef: RefObject<HTMLElement | null>,
  haloRef: RefObject<HTMLElement | null>,
  isLive: boolean,
) {
  useLayoutEffect(() => {
    if (!isLive) return;
    return heldLoopTogether(
      [
        { element: dotRef.current, property: 'transform', valueAt: (p) => `scale(${1 + 0.16 * p})` },
        { element: haloRef.current, property: 'opacity', valueAt: (p) => String(p) },
      ],
      BREATH,
    );
  }, [isLive]);
}
