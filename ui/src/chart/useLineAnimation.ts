import { useLayoutEffect, useRef, type RefObject } from 'react';
import { EASE, motionAllowed, play } from '../theme/motion';
import { lineAnimationStart } from './lineAnimation';

/** Draws the line in each time its path changes to a non-empty one. */
export function useLineAnimation(
  lineRef: RefObject<SVGPathElement | null>,
  path: string,
  sampleCount: number,
) {
  const run = useRef(0);
  useLayoutEffect(() => {
    const line = lineRef.current;
    if (!line || path === '' || !motionAllowed() || typeof line.getTotalLength !== 'function') {
      return;
    }
    const length = line.getTotalLength();
    const start = lineAnimationStart(sampleCount, length);
    const thisRun = ++run.current;
    line.style.strokeDasharray = String(length);
    const controls = play(
      line,
      { strokeDashoffset: [start.dashOffset, 0], opacity: [start.opacity, 1] },
      { duration: start.duration, ease: EASE.quadOut },
    );
    const removeDash = () => {
      // A newer run owns the dash now.
      if (run.current === thisRun) line.style.removeProperty('stroke-dasharray');
    };
    if (controls) void controls.finished.then(removeDash);
    else removeDash();
  }, [path]);
}
