import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/preact';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { unmountAll } from '../../testing/unmountAll';
import type { OutputSettings } from './outputSettings';
import { STATE_POLL_MS } from './outputsStore';
import { OutputsSection } from './OutputsSection';

const ALL_OFF: OutputSettings = {
  osc: { enabled: false, host: '127.0.0.1', port: 9000, prefix: '/avatar/parameters/' },
  feed: { enabled: false, port: 47823, allowedOrigins: [] },
  textFile: { enabled: false, path: '/home/u/.local/share/com.vantrel.desktop/heart-rate.txt' },
};
const IDLE = { running: false, error: null };

let bridge: FakeBridge;
// The native side as the test keeps it: what is stored, and what each output is doing.
let stored: OutputSettings;
let states: Record<string, unknown>;

beforeEach(() => {
  bridge = installFakeBridge();
  stored = structuredClone(ALL_OFF);
  states = { osc: IDLE, feed: IDLE, textFile: IDLE };
  bridge
    .answer('get_output_settings', () => stored)
    .answer('set_output_settings', (args) => {
      const wanted = args as unknown as OutputSettings;
      if (!Number.isInteger(wanted.osc.port)) {
        return Promise.reject('输出设置无效: osc.port 须为 1 到 65535 之间的整数');
      }
      stored = wanted;
      return stored;
    })
    .answer('get_output_state', () => states);
});
afterEach(() => {
  unmountAll();
  removeFakeBridge();
  vi.useRealTimers();
});

// Fake time passing, with what the section does meanwhile drawn.
const passing = (ms: number) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const status = (title: string) =>
  screen.getByText(title).parentElement!.querySelector('.settings-row-status')!;
const oscSwitch = () => screen.getByRole('switch', { name: '发送 OSC' });

describe('the outputs section of the settings panel', () => {
  it('shows every output off as stored, and a switch stores the whole record with it on', async () => {
    render(<OutputsSection />);
    await settle();
    expect(screen.getByRole('heading', { name: '输出' })).toBeTruthy();
    expect(oscSwitch().getAttribute('aria-checked')).toBe('false');
    expect(status('OSC').textContent).toBe('已关闭');
    expect(status('文本文件').textContent).toBe('已关闭');
    expect(status('实时数据 (Overlay / SSE / WebSocket)').textContent).toBe('已关闭');
    expect(screen.queryByLabelText('主机')).toBeNull();

    states = { osc: { running: true, error: null }, feed: IDLE, textFile: IDLE };
    fireEvent.click(oscSwitch());
    await settle();
    expect(bridge.calls('set_output_settings')).toEqual([
      { ...ALL_OFF, osc: { ...ALL_OFF.osc, enabled: true } },
    ]);
    expect(oscSwitch().getAttribute('aria-checked')).toBe('true');
    expect(status('OSC').textContent).toBe('运行中');
    expect((screen.getByLabelText('主机') as HTMLInputElement).value).toBe('127.0.0.1');
  });

  it('saves a field when it is left, and shows a refusal naming the field while keeping what is stored', async () => {
    stored.osc.enabled = true;
    render(<OutputsSection />);
    await settle();
    const port = screen.getByLabelText('端口') as HTMLInputElement;
    port.value = '9000x';
    fireEvent.focusOut(port); // what leaving a field fires, and what onBlur follows here
    await settle();
    expect(screen.getByRole('alert').textContent).toBe(
      '输出设置无效: osc.port 须为 1 到 65535 之间的整数',
    );
    expect(stored.osc.port).toBe(9000);

    const host = screen.getByLabelText('主机') as HTMLInputElement;
    host.value = 'vr-pc.local';
    fireEvent.keyDown(host, { key: 'Enter' });
    await settle();
    expect(stored.osc.host).toBe('vr-pc.local');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it("shows an output's failure beside its switch as it is found, asking again while shown", async () => {
    vi.useFakeTimers();
    stored.textFile.enabled = true;
    states = { osc: IDLE, feed: IDLE, textFile: { running: true, error: null } };
    render(<OutputsSection />);
    await passing(0);
    expect(status('文本文件').textContent).toBe('运行中');

    const full = 'cannot write /full/heart-rate.txt.new: No space left on device';
    states = { osc: IDLE, feed: IDLE, textFile: { running: false, error: full } };
    await passing(STATE_POLL_MS);
    expect(status('文本文件').textContent).toBe(full);
    expect(status('文本文件').getAttribute('data-failed')).toBe('true');

    unmountAll();
    const asked = bridge.calls('get_output_state').length;
    await passing(3 * STATE_POLL_MS);
    expect(bridge.calls('get_output_state').length).toBe(asked);
  });

  it("shows the live feed's port taken beside its switch and stores the origins as a list", async () => {
    stored.feed.enabled = true;
    const taken = '端口 47823 已被其他程序占用，请换一个端口';
    states = { osc: IDLE, feed: { running: false, error: taken }, textFile: IDLE };
    render(<OutputsSection />);
    await settle();
    const title = '实时数据 (Overlay / SSE / WebSocket)';
    expect(status(title).textContent).toBe(taken);
    expect(status(title).getAttribute('data-failed')).toBe('true');

    const origins = screen.getByLabelText('允许的来源') as HTMLInputElement;
    origins.value = 'https://a.example, https://b.example:8443  ';
    fireEvent.focusOut(origins);
    await settle();
    expect(stored.feed.allowedOrigins).toEqual(['https://a.example', 'https://b.example:8443']);
    expect((screen.getByLabelText('允许的来源') as HTMLInputElement).value).toBe(
      'https://a.example, https://b.example:8443',
    );
  });
});
