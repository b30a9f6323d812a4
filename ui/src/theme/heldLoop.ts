import { cubicBezier } from 'motion';
import { motionAllowed, type Bezier } from './motion';

export interface HeldLoop {
  /** Seconds from the resting value to the far one (and as long back). */
  duration: number;
  ease: Bezier;
  /** Distinct values each way after the resting one. */
  steps: number;
}

/**
 * An endless swing between a resting and a far value along `ease`, drawn as a few held frames
 * instead of one per display frame: a page painted on the CPU repaints for every frame an
 * animation shows, and a small breathing shape needs only a handful of them. Each value is held
 * for an equal share of the swing, the far one across the turn. Returns the running animation,
 * or null when motion is reduced or the element cannot animate.
 */
export function heldLoop(
  element: Element | null,
  property: string,
  valueAt: (progress: number) => string,
  { duration, ease, steps }: HeldLoop,
): Animation | null {
  if (!element || typeof element.animate !== 'function' || !motionAllowed()) return null;
  const eased = cubicBezier(...ease);
  const held = Array.from({ length: steps + 1 }, (_, i) => ({
    offset: i / (steps + 1),
    [property]: valueAt(eased(i / steps)),
    easing: 'step-end',
  }));
  return element.animate([...held, { offset: 1, [property]: valueAt(1) }], {
    duration: duration * 1000,
    iterations: Infinity,
    direction: 'alternate',
  });
}
