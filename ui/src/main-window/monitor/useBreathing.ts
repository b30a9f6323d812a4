import { useLayoutEffect, type RefObject } from 'react';
import { heldLoop, type HeldLoop } from '../../theme/heldLoop';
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
    const breaths = [
      heldLoop(dotRef.current, 'transform', (p) => `scale(${1 + 0.16 * p})`, BREATH),
      heldLoop(haloRef.current, 'opacity', (p) => String(p), BREATH),
    ];
    return () => breaths.forEach((stop) => stop());
  }, [isLive]);
}
