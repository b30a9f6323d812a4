import { useLayoutEffect, useRef, type RefObject } from 'react';
import { EASE, motionAllowed, play } from '../../theme/motion';
import { nudgeOffset } from './valueNudge';

/** Nudges the shown number in the direction the heart rate moved. */
export function useValueNudge(ref: RefObject<HTMLElement | null>, bpm: number | undefined) {
  const previous = useRef(bpm);
  useLayoutEffect(() => {
    if (bpm === undefined) {
      previous.current = undefined;
      return;
    }
    const offset = motionAllowed() ? nudgeOffset(previous.current, bpm) : null;
    previous.current = bpm;
    if (offset === null) return;
    play(ref.current, {
      transform: [`translateY(${offset}px) scale(1.006)`, 'translateY(0px) scale(1)'],
    }, { duration: 0.18, ease: EASE.cubicOut });
  }, [bpm]);
}
