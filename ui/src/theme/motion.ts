// The short motions of page elements: keyframes stepped on display frames by `drawOnFrames` (see
// there for why no Web Animation), and the two shapes the pages use most, an entrance and a pulse.
// Every one of them is skipped when the user asked the system for reduced motion.
import { cubicBezier } from 'motion';
import { EASE, type Bezier } from './easing';
import { drawOnFrames } from './frameTween';
import { keyframeTrack } from './keyframeValue';
import { motionAllowed } from './reducedMotion';

export type Keyframes = Record<string, (string | number)[]>;

export interface Timing {
  duration: number;
  ease?: Bezier;
  delay?: number | ((index: number) => number);
}

const cssName = (property: string) => property.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);

const styled = (element: Element): element is HTMLElement | SVGElement =>
  (element as HTMLElement).style !== undefined;

/**
 * Animates the elements along the keyframes (spaced evenly), each after its own delay and held
 * at the first keyframe until then, unless motion is reduced. While it runs the elements take no
 * transitions: the sheet's `transition: transform` on buttons would start anew at every step and
 * drag the motion out late and damped. When the animation ends the elements go back to their
 * style sheet look: an end frame left inline would beat the sheet's own pressed and hover
 * transforms. Returns a function that ends it at once, at that same look (one that does nothing
 * when nothing started); a view calls it when it goes away, so no run outlives its elements.
 */
export function startKeyframes(
  target: Element | readonly Element[] | null | undefined,
  keyframes: Keyframes,
  timing: Timing,
): () => void {
  const elements = (target ? ([] as Element[]).concat(target) : []).filter(styled);
  if (elements.length === 0 || !motionAllowed()) return () => {};
  const eased = cubicBezier(...(timing.ease ?? EASE.standard));
  const delays = elements.map((_, index) =>
    typeof timing.delay === 'function' ? timing.delay(index) : (timing.delay ?? 0),
  );
  const properties = Object.entries(keyframes).map(
    ([name, values]) => [cssName(name), keyframeTrack(values)] as const,
  );
  const draw = (element: HTMLElement | SVGElement, progress: number) => {
    for (const [name, valueAt] of properties) {
      if (progress === 1) element.style.removeProperty(name);
      else element.style.setProperty(name, valueAt(eased(progress)));
    }
    if (progress === 1) element.style.removeProperty('transition');
  };
  // Before the first paint, as an entrance must not show its element at rest first.
  elements.forEach((element) => {
    element.style.setProperty('transition', 'none');
    draw(element, 0);
  });
  // An element still waiting for its delay, or already at rest, is not written again.
  const drawn = elements.map(() => 0);
  const drawAt = (progressOf: (index: number) => number) =>
    elements.forEach((element, index) => {
      const progress = progressOf(index);
      if (progress === drawn[index]) return;
      drawn[index] = progress;
      draw(element, progress);
    });
  const seconds = Math.max(...delays) + timing.duration;
  // The last call ends every element exactly: (delay + duration - delay) / duration may fall
  // short of 1 in floating point and leave the last frame inline.
  const stopFrames = drawOnFrames(seconds, (elapsed) =>
    drawAt((index) =>
      elapsed >= seconds ? 1 : Math.min(Math.max((elapsed - delays[index]) / timing.duration, 0), 1),
    ),
  );
  return () => {
    stopFrames();
    drawAt(() => 1);
  };
}

/** One function that ends every run it is given. */
export const stopAll =
  (...stops: (() => void)[]) =>
  () =>
    stops.forEach((stop) => stop());

export interface Entrance {
  /** Vertical start offset in px: positive from below, negative from above. */
  y: number;
  scale?: number;
  duration: number;
  ease: Bezier;
  delay?: number | ((index: number) => number);
}

/** Fades elements in from a small offset to their resting place. */
export function enter(target: Element | readonly Element[] | null | undefined, entrance: Entrance) {
  const scale = entrance.scale ?? 1;
  return startKeyframes(
    target,
    {
      opacity: [0, 1],
      transform: [`translateY(${entrance.y}px) scale(${scale})`, 'translateY(0px) scale(1)'],
    },
    { duration: entrance.duration, ease: entrance.ease, delay: entrance.delay },
  );
}

/** A short press-like pulse for a control that just changed its meaning. */
export function pulse(target: Element | null | undefined) {
  const press = { transform: ['scale(0.98)', 'scale(1.02)', 'scale(1)'] };
  return startKeyframes(target, press, { duration: 0.22 });
}

/** Delays for items following each other `gapSeconds` apart, the first at `start`. */
export const staggered = (gapSeconds: number, start = 0) => (index: number) =>
  start + index * gapSeconds;
