import { cubicBezier } from 'motion';
import { motionAllowed, type Bezier } from './motion';

// A page painted on the CPU repaints for every step; a short settle reads as smooth at 30 a second.
const FRAME_MS = 1000 / 30;
// Display frames arrive a little early or late.
const FRAME_SLACK_MS = 1;

/**
 * Runs `step` with the eased progress from 0 towards 1, at most once per display frame and 30
 * times a second, the last call at exactly 1, over `duration` seconds. For the motion every new
 * sample restarts: it sets the style itself instead of creating a Web Animation per run, since
 * WebKit's page process keeps memory for every animation it ever ran and a day of samples would
 * cost gigabytes. Returns a function that stops the run where it is; nothing runs when motion is
 * reduced.
 */
export function tween(duration: number, ease: Bezier, step: (progress: number) => void): () => void {
  if (!motionAllowed()) return () => {};
  const eased = cubicBezier(...ease);
  let frame = 0;
  let start: number | undefined;
  let drawnAt = -Infinity;
  const tick = (now: number) => {
    start ??= now;
    const elapsed = (now - start) / 1000;
    if (elapsed >= duration) return step(1);
    if (now - drawnAt >= FRAME_MS - FRAME_SLACK_MS) {
      drawnAt = now;
      step(eased(elapsed / duration));
    }
    frame = requestAnimationFrame(tick);
  };
  frame = requestAnimationFrame(tick);
  return () => cancelAnimationFrame(frame);
}
