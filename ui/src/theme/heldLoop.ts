import { cubicBezier } from 'motion';
import type { Bezier } from './easing';
import { followReducedMotion, motionAllowed } from './reducedMotion';

export interface HeldLoop {
  /** Seconds from the resting value to the far one (and as long back). */
  duration: number;
  ease: Bezier;
  /** Moves from the resting value to the far one, each to a value held a while (as many back). */
  stepsEachWay: number;
}

/** The values of a swing from rest (progress 0) to the far value (progress 1) along `ease`. */
export function swingValues(
  valueAt: (progress: number) => string,
  { ease, stepsEachWay }: Pick<HeldLoop, 'ease' | 'stepsEachWay'>,
): string[] {
  const eased = cubicBezier(...ease);
  return Array.from({ length: stepsEachWay + 1 }, (_, i) => valueAt(eased(i / stepsEachWay)));
}

/** One value of a whole cycle and how long it stays. */
export interface HeldFrame {
  value: string;
  ms: number;
}

/**
 * A cycle there and back: each value stays an equal share of a swing, and the resting and the far
 * value stay across their turns (two shares).
 */
export function heldCycle(valueAt: (progress: number) => string, loop: HeldLoop): HeldFrame[] {
  const values = swingValues(valueAt, loop);
  const share = (loop.duration * 1000) / values.length;
  const between = values.slice(1, -1).map((value) => ({ value, ms: share }));
  return [
    { value: values[0], ms: 2 * share },
    ...between,
    { value: values.at(-1)!, ms: 2 * share },
    ...[...between].reverse(),
  ];
}

/** One element's property and the value it takes at each point of a swing. */
export interface HeldPart {
  element: HTMLElement | SVGElement | null;
  property: string;
  valueAt: (progress: number) => string;
}

/**
 * An endless swing between a resting and a far value, drawn as a few held frames instead of one
 * per display frame (see `heldFrames`).
 */
export function heldLoop(
  element: HTMLElement | SVGElement | null,
  property: string,
  valueAt: (progress: number) => string,
  loop: HeldLoop,
): () => void {
  return heldLoopTogether([{ element, property, valueAt }], loop);
}

/**
 * Swings that keep the same time, moved by one timer: each step changes them all in one repaint,
 * where timers of their own would drift apart and each cost a repaint of its own.
 */
export function heldLoopTogether(parts: readonly HeldPart[], loop: HeldLoop): () => void {
  const tracks = parts.flatMap(({ element, property, valueAt }) =>
    element ? [{ element, property, cycle: heldCycle(valueAt, loop) }] : [],
  );
  return heldTracks(tracks);
}

/**
 * An endless motion drawn as a cycle of held values instead of one per display frame: a page
 * painted on the CPU repaints for every frame an animation shows (a CSS animation too, however
 * few steps its timing holds), and a small motion needs only a handful of them. A timer sets each
 * value itself, since WebKit's page process keeps memory for every animation object it ever ran
 * (see `drawOnFrames`), and loops start again with every connection and scan. It waits while the
 * page is hidden, and while the user asks for reduced motion it rests on the style sheet's look,
 * from the moment it is asked for until it is switched off again. Returns a function that stops
 * it and leaves the element to its style sheet (one that does nothing when there is no element).
 */
export function heldFrames(
  element: HTMLElement | SVGElement | null,
  property: string,
  cycle: readonly HeldFrame[],
): () => void {
  return heldTracks(element ? [{ element, property, cycle }] : []);
}

/** Elements' properties stepping through cycles of the same timings, on one timer. */
interface HeldTrack {
  element: HTMLElement | SVGElement;
  property: string;
  cycle: readonly HeldFrame[];
}

function heldTracks(tracks: readonly HeldTrack[]): () => void {
  if (tracks.length === 0) return () => {};
  const timings = tracks[0].cycle;
  let index = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const show = () => {
    timer = undefined;
    if (document.hidden || !motionAllowed()) return;
    for (const { element, property, cycle } of tracks) {
      element.style.setProperty(property, cycle[index].value);
    }
    const { ms } = timings[index];
    index = (index + 1) % timings.length;
    timer = setTimeout(show, ms);
  };
  const rest = () => {
    clearTimeout(timer);
    timer = undefined;
    index = 0;
    for (const { element, property } of tracks) element.style.removeProperty(property);
  };
  const follow = () => {
    if (!motionAllowed()) rest();
    else if (!document.hidden && timer === undefined) show();
  };
  document.addEventListener('visibilitychange', follow);
  const stopFollowingMotion = followReducedMotion(follow);
  show();
  return () => {
    rest();
    document.removeEventListener('visibilitychange', follow);
    stopFollowingMotion();
  };
}
