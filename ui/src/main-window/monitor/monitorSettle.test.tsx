import { afterEach, describe, expect, it } from 'vitest';
import { render } from '@testing-library/preact';
import { useManualFrames } from '../../testing/manualFrames';
import { MonitorLinkStub } from '../../testing/monitorLinkStub';
import { unmountAll } from '../../testing/unmountAll';
import { MonitorView } from './MonitorView';

const { frameAt } = useManualFrames();
afterEach(unmountAll);

function renderMonitor() {
  const link = new MonitorLinkStub({ connection: { state: 'Subscribed', device_id: 'AA', message: null } });
  const { container } = render(<MonitorView link={link} />);
  const one = (selector: string) => container.querySelector<HTMLElement>(selector)!;
  return { one, tiles: Array.from(container.querySelectorAll<HTMLElement>('.metric-tile')) };
}

describe('the cards of the monitor on appearing', () => {
  it.each(['.hero-readout', '.display-switches', '.trend-chart-frame'])(
    '%s settles from 5 px above with a fade, apart from its entrance',
    (selector) => {
      const { one } = renderMonitor();
      const card = one(selector);
      expect(card.style.translate).toBe('0px -5px');
      expect(card.style.opacity).toBe('0');
      // The entrance moves the block around it, so the two do not overwrite each other.
      expect(card.parentElement!.closest('[data-stage]')).not.toBeNull();
      frameAt(0);
      frameAt(300);
      expect(card.style.translate).toBe('');
    },
  );

  // The tiles appear with the entrance's third step, 0.51 s in; tile k settles 28 ms after k - 1.
  it.each([0, 1, 2, 3, 4])('has moved the tiles up to index %i, and no later one, 14 ms after that tile began', (k) => {
    const { tiles } = renderMonitor();
    expect(tiles.map((tile) => tile.style.translate)).toEqual(Array(5).fill('0px -4px'));
    frameAt(0);
    frameAt(510 + k * 28 + 14);
    expect(tiles.map((tile) => tile.style.translate !== '0px -4px')).toEqual(tiles.map((_, i) => i <= k));
    frameAt(2000);
    expect(tiles.map((tile) => tile.style.translate)).toEqual(Array(5).fill(''));
  });
});
