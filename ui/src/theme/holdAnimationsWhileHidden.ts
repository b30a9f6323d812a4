/**
 * Pauses every running animation of the page while its window is hidden, minimised or covered
 * (as far as the page is told, through its visibility), and resumes the same ones when it shows
 * again: an endless animation nobody sees would still repaint a page drawn on the CPU. Returns a
 * function that stops following the visibility.
 */
export function holdAnimationsWhileHidden(doc: Document = document): () => void {
  if (typeof doc.getAnimations !== 'function') return () => {};
  let held: Animation[] = [];
  const follow = () => {
    if (doc.hidden) {
      held = doc.getAnimations().filter((animation) => animation.playState === 'running');
      held.forEach((animation) => animation.pause());
    } else {
      // One that ended or went away meanwhile stays as it is.
      held.filter((animation) => animation.playState === 'paused').forEach((animation) => animation.play());
      held = [];
    }
  };
  doc.addEventListener('visibilitychange', follow);
  return () => doc.removeEventListener('visibilitychange', follow);
}
