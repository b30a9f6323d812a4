import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { EVENTS } from '../native/records';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { subscribed } from '../testing/devices';
import { MainView } from './MainView';

let bridge: FakeBridge;
const manifest = vi.fn<() => Response>();

beforeEach(() => {
  bridge = installFakeBridge();
  manifest.mockReturnValue(Response.json({ version: '0.0.1' }));
  vi.stubGlobal('fetch', async () => manifest());
});
afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.unstubAllGlobals();
});

const send = (event: string, payload: unknown) => act(() => bridge.send(event, payload));

describe('the main view', () => {
  it('asks for a fixed window size, shrugs off the refusal and follows the link events', async () => {
    const setResizable = vi.spyOn(bridge.window, 'setResizable');
    const { unmount } = render(<MainView />);
    expect(setResizable).toHaveBeenCalledWith(false);
    expect(bridge.listenerCount(EVENTS.heartRate)).toBe(1);
    expect(screen.getByText('v0.0.1')).toBeTruthy();
    unmount();
    expect(bridge.listenerCount(EVENTS.heartRate)).toBe(0);
  });

  it('shows the monitor while the link is live and the device pane otherwise', () => {
    render(<MainView />);
    expect(screen.getByRole('region', { name: '设备列表' })).toBeTruthy();
    send(EVENTS.connectionState, subscribed('AA'));
    expect(screen.getByText('实时趋势')).toBeTruthy();
    send(EVENTS.connectionState, { state: 'Disconnected', device_id: null, message: null });
    expect(screen.getByRole('region', { name: '设备列表' })).toBeTruthy();
  });

  it('keeps the settings open when the link goes live, and shows the monitor when they close', () => {
    render(<MainView />);
    fireEvent.click(screen.getByRole('button', { name: '打开设置' }));
    expect(screen.queryByRole('button', { name: '打开设置' })).toBeNull();
    send(EVENTS.connectionState, subscribed('AA'));
    expect(screen.getByRole('region', { name: '设置' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '返回主界面' }));
    expect(screen.getByText('实时趋势')).toBeTruthy();
  });

  it('hides the style window before turning the floating card off from the settings', async () => {
    bridge.answer('set_floating_window_visible', (args) => args.visible);
    render(<MainView />);
    fireEvent.click(screen.getByRole('button', { name: '打开设置' }));
    fireEvent.click(screen.getByRole('switch', { name: '显示悬浮框' }));
    await act(async () => {});
    fireEvent.click(screen.getByRole('button', { name: '设置' }));
    fireEvent.click(screen.getByRole('switch', { name: '显示悬浮框' }));
    await act(async () => {});
    const calls = bridge.invocations
      .filter((call) => call.command.startsWith('set_floating'))
      .map((call) => [call.command, call.args.visible]);
    expect(calls).toEqual([
      ['set_floating_window_visible', true],
      ['set_floating_settings_window_visible', true],
      ['set_floating_settings_window_visible', false],
      ['set_floating_window_visible', false],
    ]);
  });

  it('opens the update dialog by itself once, and the badge opens it again', async () => {
    manifest.mockReturnValue(Response.json({ version: '0.0.2', notes: '修复问题' }));
    render(<MainView />);
    await waitFor(() => expect(screen.getByRole('dialog', { name: 'v0.0.2' })).toBeTruthy());
    fireEvent.click(screen.getByRole('button', { name: '稍后' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '更新' }));
    expect(screen.getByRole('dialog', { name: 'v0.0.2' })).toBeTruthy();
  });

  it('asks past the cache and cancels the check when the view goes away', () => {
    let asked: RequestInit | undefined;
    vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
      asked = init;
      return new Promise(() => {});
    });
    const { unmount } = render(<MainView />);
    expect(asked?.cache).toBe('no-store');
    expect(asked?.signal?.aborted).toBe(false);
    unmount();
    expect(asked?.signal?.aborted).toBe(true);
  });

  it.each([
    ['a 404', () => new Response('missing', { status: 404 })],
    ['a manifest that is not JSON', () => new Response('<html>')],
    ['a version that is a number', () => Response.json({ version: 2 })],
  ])('shows no badge and no dialog after %s', async (_, response) => {
    manifest.mockImplementation(response);
    render(<MainView />);
    await act(async () => {});
    expect(screen.queryByRole('button', { name: '更新' })).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByText('Vantrel桌面版')).toBeTruthy();
  });
});
