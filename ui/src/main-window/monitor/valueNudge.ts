/**
 * Where the readout's number starts when the value changes: 2 px higher after a rise, 2 px lower
 * after a fall, nowhere (no nudge) when there was no value before or it did not change.
 */
export function nudgeOffset(previous: number | undefined, next: number): number | null {
  if (previous === undefined || previous === next) return null;
  return next > previous ? -2 : 2;
}
