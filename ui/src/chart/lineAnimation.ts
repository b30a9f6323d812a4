/** How the line starts when it changes: the newest end grows in, a young line draws in whole. */
export function lineAnimationStart(sampleCount: number, length: number) {
  if (sampleCount > 2) return { opacity: 0.7, dashOffset: 0.08 * length, duration: 0.22 };
  return { opacity: sampleCount === 2 ? 0.7 : 0, dashOffset: length, duration: 0.36 };
}
