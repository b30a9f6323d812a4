// @vitest-environment jsdom
// jsdom: computed styles from the style sheet's cascade, which happy-dom does not follow.
import { afterEach, describe, expect, it } from 'vitest';
import { render } from '@testing-library/preact';
import { unmountAll } from '../../testing/unmountAll';
import { SwitchCheckbox } from './Switch';

afterEach(unmountAll);

// The tests load the switch's style sheet with it (see the test set-up).
describe('the checkbox switch, drawn by its style sheet', () => {
  it.each([false, true])('keeps its checkbox invisible when disabled is %s', (disabled) => {
    const { container } = render(
      <div className="app-shell">
        <SwitchCheckbox checked label="显示菜单栏心率" disabled={disabled} onChange={() => {}} />
      </div>,
    );
    const input = container.querySelector('input')!;
    expect(getComputedStyle(input).opacity).toBe('0');
    // The dimming belongs to the drawn track alone.
    expect(getComputedStyle(input.closest('.switch')!).opacity).toBe(disabled ? '0.45' : '1');
  });
});
