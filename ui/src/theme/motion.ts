// The page's animations run on the Web Animations API through motion's small `animate`; every
// one of them is skipped when the user asked the system for reduced motion.
import { animate } from 'motion/mini';

export type Bezier = [number, number, number, number];

export const EASE = {
  cubicOut: [0.33, 1, 0.68, 1] as Bezier,
  quadOut: [0.5, 1, 0.89, 1] as Bezier,
  sineInOut: [0.37, 0, 0.63, 1] as Bezier,
  standard: [0.25, 0.1, 0.25, 1] as Bezier,
};

export const REDUCED_MOTION_QUERY = '(prefers-reduced-motion: reduce)';

export function motionAllowed(): boolean {
  return !window.matchMedia?.(REDUCED_MOTION_QUERY).matches;
}

export type Keyframes = Record<string, (string | number)[]>;

export interface Timing {
  duration: number;
  ease?: Bezier;
  delay?: number | ((index: number) => number);
  repeat?: number;
  repeatType?: 'reverse' | 'loop';
}

const cssName = (property: string) => property.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);

/**
 * Animates the elements unless motion is reduced or unsupported. When the animation ends the
 * elements go back to their style sheet look (motion would otherwise leave the end frame inline,
 * which would beat the sheet's own pressed and hover transforms).
 */
export function play(
  target: Element | readonly Element[] | null | undefined,
  keyframes: Keyframes,
  timing: Timing,
): ReturnType<typeof animate> | null {
  const elements = target ? ([] as Element[]).concat(target) : [];
  const animatable = elements.filter(
    (element): element is HTMLElement | SVGElement =>
      typeof (element as HTMLElement).animate === 'function',
  );
  if (animatable.length === 0 || !motionAllowed()) return null;
  const controls = animate(animatable, keyframes, timing);
  void controls.finished.then(() => {
    for (const element of animatable) {
      for (const property of Object.keys(keyframes)) element.style.removeProperty(cssName(property));
    }
  });
  return controls;
}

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
  return play(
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
  return play(target, { transform: ['scale(0.98)', 'scale(1.02)', 'scale(1)'] }, { duration: 0.22 });
}

/** Delays for items following each other `gapSeconds` apart, the first at `start`. */
export const staggered = (gapSeconds: number, start = 0) => (index: number) =>
  start + index * gapSeconds;
