// The easing curves of the pages' motion, as the control points of a cubic Bézier.

export type Bezier = [number, number, number, number];

export const EASE = {
  cubicOut: [0.33, 1, 0.68, 1] as Bezier,
  quadOut: [0.5, 1, 0.89, 1] as Bezier,
  sineInOut: [0.37, 0, 0.63, 1] as Bezier,
  standard: [0.25, 0.1, 0.25, 1] as Bezier,
};
