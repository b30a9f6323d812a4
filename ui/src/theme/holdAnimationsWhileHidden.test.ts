import { describe, expect, it } from 'vitest';
import { holdAnimationsWhileHidden } from './holdAnimationsWhileHidden';

function fakeAnimation(playState: AnimationPlayState) {
  const animation = {
    playState,
    pause: () => void (animation.playState = 'paused'),
    play: () => void (animation.playState = 'running'),
    cancel: () => void (animation.playState = 'idle'),
  };
  return animation;
}

/** A document whose visibility the test turns, holding the given animations. */
function fakeDocument(animations: ReturnType<typeof fakeAnimation>[]) {
  const listeners = new Set<() => void>();
  const doc = {
    hidden: false,
    getAnimations: () => animations,
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  };
  const turn = (hidden: boolean) => {
    doc.hidden = hidden;
    listeners.forEach((listener) => listener());
  };
  return { doc: doc as unknown as Document, turn, listeners };
}

describe('animations while the page is hidden', () => {
  it('pauses the running ones and resumes only those when the page shows again', () => {
    const breathing = fakeAnimation('running');
    const ended = fakeAnimation('finished');
    const { doc, turn } = fakeDocument([breathing, ended]);
    holdAnimationsWhileHidden(doc);
    turn(true);
    expect([breathing.playState, ended.playState]).toEqual(['paused', 'finished']);
    turn(false);
    expect([breathing.playState, ended.playState]).toEqual(['running', 'finished']);
  });

  it('leaves one that went away while hidden as it is', () => {
    const spinner = fakeAnimation('running');
    const { doc, turn } = fakeDocument([spinner]);
    holdAnimationsWhileHidden(doc);
    turn(true);
    spinner.cancel();
    turn(false);
    expect(spinner.playState).toBe('idle');
  });

  it('stops following the visibility when asked', () => {
    const { doc, listeners } = fakeDocument([]);
    const stop = holdAnimationsWhileHidden(doc);
    stop();
    expect(listeners.size).toBe(0);
  });
});
