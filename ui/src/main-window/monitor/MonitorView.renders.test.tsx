import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LinkState } from '../../link/linkState';
import { device } from '../../testing/devices';
import { MonitorLinkStub } from '../../testing/monitorLinkStub';
import { MonitorView } from './MonitorView';

// Each block of the monitor, wrapped so that every time it is drawn is written down.
const { drawn, recording } = vi.hoisted(() => {
  const drawn = new Set<string>();
  const recording = <M extends object>(module: M, name: keyof M & string): M => {
    const draw = module[name] as (props: object) => unknown;
    return { ...module, [name]: (props: object) => (drawn.add(name), draw(props)) };
  };
  return { drawn, recording };
});
vi.mock(import('./HeroReadout'), async (original) => recording(await original(), 'HeroReadout'));
vi.mock(import('./HeroValue'), async (original) => recording(await original(), 'HeroValue'));
vi.mock(import('./ChartHeader'), async (original) => recording(await original(), 'ChartHeader'));
vi.mock(import('./DisplaySwitches'), async (original) => recording(await original(), 'DisplaySwitches'));
vi.mock(import('./MetricGrid'), async (original) => recording(await original(), 'MetricGrid'));
vi.mock(import('../../chart/TrendChart'), async (original) => recording(await original(), 'TrendChart'));

afterEach(cleanup);

const sample = (bpm: number, timestamp_ms: number) => ({ bpm, timestamp_ms, device_id: 'AA' });
const START = Date.now() - 5000;
const LIVE: Partial<LinkState> = {
  connection: { state: 'Subscribed', device_id: 'AA', message: '已订阅心率通知' },
  devices: [device('AA', 'Polar H10')],
  selectedId: 'AA',
  samples: [sample(71, START), sample(72, START + 1000)],
};

describe('what a change of the link redraws in the monitor', () => {
  it.each<[string, (samples: LinkState['samples']) => Partial<LinkState>, string[]]>([
    [
      'a sample with a new value',
      (samples) => ({ samples: [...samples, sample(75, START + 2000)] }),
      ['ChartHeader', 'HeroValue', 'TrendChart'],
    ],
    [
      'a sample with the same value',
      (samples) => ({ samples: [...samples, sample(72, START + 2000)] }),
      ['ChartHeader', 'TrendChart'],
    ],
    ['a battery reading', () => ({ battery: { device_id: 'AA', level: 64 } }), ['MetricGrid']],
    ['the floating card shown', () => ({ isFloatingVisible: true }), ['DisplaySwitches']],
    [
      'a new connection message',
      () => ({ connection: { state: 'Subscribed', device_id: 'AA', message: '信号弱' } }),
      ['HeroReadout', 'HeroValue'],
    ],
  ])('%s redraws only what shows it', (_, change, expected) => {
    const link = new MonitorLinkStub(LIVE);
    render(<MonitorView link={link} />);
    expect(drawn.size).toBe(6);
    drawn.clear();
    act(() => link.change(change(link.getSnapshot().samples)));
    expect([...drawn].sort()).toEqual(expected);
  });
});
