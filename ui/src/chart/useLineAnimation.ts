import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { EASE } from '../theme/easing';
import { tween } from '../theme/frameTween';
import { LINE_PATH_LENGTH, lineAnimationStart } from './lineAnimation';

/** Draws the line in each time its path changes to a non-empty one; the path carries `pathLength`. */
export function useLineAnimation(
  lineRef: RefObject<SVGPathElement | null>,
  path: string,
  sampleCount: number,
) {
  const stop = useRef(() => {});
  useEffect(() => () => stop.current(), []);
  useLayoutEffect(() => {
    const line = lineRef.current;
    stop.current();
    if (!line || path === '') return;
    const start = lineAnimationStart(sampleCount, LINE_PATH_LENGTH);
    stop.current = tween(start.duration, EASE.quadOut, (progress) => {
      if (progress === 1) {
        for (const property of ['stroke-dasharray', 'stroke-dashoffset', 'opacity']) {
          line.style.removeProperty(property);
        }
        return;
      }
      line.style.strokeDasharray = String(LINE_PATH_LENGTH);
      line.style.strokeDashoffset = String(start.dashOffset * (1 - progress));
      line.style.opacity = String(start.opacity + (1 - start.opacity) * progress);
    }, start.perSecond);
  }, [path]);
}
