import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { EASE } from '../../theme/easing';
import { SAMPLE_SETTLE_STEPS_PER_SECOND, tween } from '../../theme/frameTween';
import { nudgeOffset } from './valueNudge';

/** Nudges the shown number in the direction the heart rate moved. */
export function useValueNudge(ref: RefObject<HTMLElement | null>, bpm: number | undefined) {
  const previous = useRef(bpm);
  const stop = useRef(() => {});
  useEffect(() => () => stop.current(), []);
  useLayoutEffect(() => {
    const offset = bpm === undefined ? null : nudgeOffset(previous.current, bpm);
    previous.current = bpm;
    const value = ref.current;
    if (offset === null || !value) return;
    stop.current();
    stop.current = tween(
      0.18,
      EASE.cubicOut,
      (progress) => {
        if (progress === 1) return value.style.removeProperty('transform');
        const rest = 1 - progress;
        value.style.transform = `translateY(${offset * rest}px) scale(${1 + 0.006 * rest})`;
      },
      SAMPLE_SETTLE_STEPS_PER_SECOND,
    );
  }, [bpm]);
}
