import { cubicBezier } from 'motion';
import type { Bezier } from './easing';
import { motionAllowed } from './reducedMotion';

// A page painted on the CPU repaints for every step; a short settle reads as smooth at 30 a second.
const STEPS_PER_SECOND = 30;
/**
 * The settles every sample starts (the number's nudge, the trend line's newest end) run every
 * second for as long as the link lives, and each step is a repaint of the window: held steps at
 * 10 a second keep their course and ending and cost a third of the frames.
 */
export const SAMPLE_SETTLE_STEPS_PER_SECOND = 10;
// Display frames arrive a little early or late.
const FRAME_SLACK_MS = 1;

/**
 * Calls `draw` with the seconds since the first display frame, at most once per display frame and
 * `perSecond` times a second (30 unless given), the last call at exactly `seconds`. Every short motion of the pages runs on
 * this, setting the style itself instead of creating a Web Animation: WebKit's page process keeps
 * about 10 kB for every Web Animation it ever ran, and a day of samples, reconnections and views
 * would cost gigabytes. A hidden page is served no frames, so a run waiting for one would keep
 * itself and its elements until the page shows again (a minimised window with a flapping link
 * piles them up): on a hidden page the run draws its end at once. Returns a function that stops
 * the run where it is.
 */
export function drawOnFrames(
  seconds: number,
  draw: (elapsed: number) => void,
  perSecond = STEPS_PER_SECOND,
): () => void {
  const stepMs = 1000 / perSecond;
  if (document.hidden) {
    draw(seconds);
    return () => {};
  }
  let frame = 0;
  let start: number | undefined;
  let drawnAt = -Infinity;
  const stop = () => {
    cancelAnimationFrame(frame);
    document.removeEventListener('visibilitychange', endWhenHidden);
  };
  const endWhenHidden = () => {
    if (!document.hidden) return;
    stop();
    draw(seconds);
  };
  const tick = (now: number) => {
    start ??= now;
    const elapsed = (now - start) / 1000;
    if (elapsed >= seconds) {
      stop();
      return draw(seconds);
    }
    // A step held for less than half a step before the end is a repaint nobody sees.
    const endNear = (seconds - elapsed) * 1000 < stepMs / 2;
    if (now - drawnAt >= stepMs - FRAME_SLACK_MS && !endNear) {
      drawnAt = now;
      draw(elapsed);
    }
    frame = requestAnimationFrame(tick);
  };
  document.addEventListener('visibilitychange', endWhenHidden);
  frame = requestAnimationFrame(tick);
  return stop;
}

/**
 * Runs `step` with the eased progress from 0 towards 1 over `duration` seconds, at most
 * `perSecond` times a second, the last call at exactly 1; nothing runs when motion is reduced.
 * Returns a function that stops the run.
 */
export function tween(
  duration: number,
  ease: Bezier,
  step: (progress: number) => void,
  perSecond?: number,
): () => void {
  if (!motionAllowed()) return () => {};
  const eased = cubicBezier(...ease);
  return drawOnFrames(
    duration,
    (elapsed) => step(elapsed >= duration ? 1 : eased(elapsed / duration)),
    perSecond,
  );
}
