import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { EVENTS } from '../native/eventNames';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { NO_BRIDGE_MESSAGE } from '../native/bridge';
import { device, subscribed } from '../testing/devices';
import { MainView } from './MainView';
import { unmountAll } from '../testing/unmountAll';

let bridge: FakeBridge;
const manifest = vi.fn<() => Response>();

beforeEach(() => {
  bridge = installFakeBridge();
  manifest.mockReturnValue(Response.json({ version: '0.0.1' }));
  vi.stubGlobal('fetch', async () => manifest());
});
afterEach(() => {
  unmountAll();
  removeFakeBridge();
  vi.unstubAllGlobals();
});

const send = (event: string, payload: unknown) => act(() => bridge.send(event, payload));

function jsonReaderMessage(text: string) {
  try {
    JSON.parse(text);
  } catch (failure) {
    return (failure as Error).message;
  }
  return '';
}

const strap = { ...device('AA', 'Chest Strap', -50), is_connected: true };

describe('the main view after a reload', () => {
  it('goes straight to the live monitor with the same device and switch states', async () => {
    bridge
      .answer('get_native_state', () => ({
        connection: { state: 'Subscribed', device_id: 'AA', message: '已订阅 Heart Rate Measurement' },
        tray_visible: false,
        tray_host: true,
        floating_visible: true,
        latest_sample: { bpm: 72, timestamp_ms: 1_700_000_000_000, device_id: 'AA' },
        adapter_error: null,
      }))
      .answer('get_devices', () => [strap]);
    render(<MainView />);
    await waitFor(() => expect(screen.getByText('实时趋势')).toBeTruthy());
    expect(document.querySelector('.hero-device')?.textContent).toBe('Chest Strap');
    expect(document.querySelector('.hero-value')?.textContent).toBe('72');
    expect(screen.getByRole('switch', { name: '显示心率悬浮窗' })).toHaveProperty('checked', true);
    expect(screen.getByRole('switch', { name: '显示菜单栏心率' })).toHaveProperty('checked', false);
  });
});

describe('the device pane says what went wrong', () => {
  const failingConnect = () => {
    bridge
      .answer('start_scan', () => [device('AA', 'Chest Strap')])
      .answer('connect_device', () => Promise.reject('连接失败: timed out after 10 s'));
  };

  const nothing = async () => {};
  it.each([
    ['an adapter error', nothing, async () => send(EVENTS.bleError, '未找到蓝牙适配器'),
      '未找到蓝牙适配器'],
    ['an adapter error sent before the page listened', async () => {
      bridge.answer('get_native_state', () => ({
        connection: null,
        tray_visible: true,
        tray_host: true,
        floating_visible: false,
        latest_sample: null,
        adapter_error: '读取蓝牙适配器失败: org.freedesktop.DBus.Error.FileNotFound',
      }));
    }, nothing, '读取蓝牙适配器失败: org.freedesktop.DBus.Error.FileNotFound'],
    ['a scan that fails at once', nothing, async () => {
      bridge.answer('start_scan', () => Promise.reject('启动扫描失败: org.bluez.Error.NotReady'));
      fireEvent.click(screen.getByRole('button', { name: '查找附近的蓝牙设备' }));
    }, '启动扫描失败: org.bluez.Error.NotReady'],
    ['a connect failure, once its row shows "连接" again', nothing, async () => {
      failingConnect();
      fireEvent.click(screen.getByRole('button', { name: '查找附近的蓝牙设备' }));
      fireEvent.click(await screen.findByRole('button', { name: '连接 Chest Strap' }));
      await waitFor(() => expect(screen.getByRole('button', { name: '连接 Chest Strap' })).toBeTruthy());
    }, '连接失败: timed out after 10 s'],
  ])('after %s', async (_, before, happen, text) => {
    await before();
    render(<MainView />);
    await happen();
    const pane = screen.getByRole('region', { name: '设备列表' });
    await waitFor(() => expect(pane.querySelector('.scan-message')?.textContent).toBe(text));
  });

  it('without the bridge: the sentence that the desktop application is needed', () => {
    removeFakeBridge();
    render(<MainView />);
    const pane = screen.getByRole('region', { name: '设备列表' });
    expect(pane.querySelector('.scan-message')?.textContent).toBe(NO_BRIDGE_MESSAGE);
  });

  it('after twelve failed reconnection attempts', async () => {
    vi.useFakeTimers();
    try {
      bridge
        .answer('start_scan', () => [])
        .answer('get_devices', () => [])
        .answer('stop_scan', () => true)
        .answer('connect_device', () => Promise.reject('连接失败: gone'));
      render(<MainView />);
      send(EVENTS.connectionState, { state: 'Disconnected', device_id: 'AA', message: '设备连接已断开' });
      await act(async () => {
        await vi.advanceTimersByTimeAsync(120_000);
      });
      const pane = screen.getByRole('region', { name: '设备列表' });
      expect(pane.querySelector('.scan-message')?.textContent).toBe(
        'Auto reconnect failed, waiting for manual action',
      );
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the main view', () => {
  it('asks for a fixed window size, shrugs off the refusal and follows the link events', async () => {
    const setResizable = vi.spyOn(bridge.window, 'setResizable');
    const { unmount } = render(<MainView />);
    expect(setResizable).toHaveBeenCalledWith(false);
    expect(bridge.listenerCount(EVENTS.heartRate)).toBe(1);
    expect(screen.getByText('v0.0.1')).toBeTruthy();
    // Effect clean-ups of an unmounted tree run when the runtime next settles.
    act(() => unmount());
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

  it('moves between its views and breathes without an animation object, which the page process would keep for good', () => {
    const animate = vi.fn();
    Object.defineProperty(Element.prototype, 'animate', { value: animate, configurable: true });
    try {
      render(<MainView />);
      for (let drop = 0; drop < 2; drop++) {
        send(EVENTS.connectionState, subscribed('AA'));
        send(EVENTS.heartRate, { bpm: 70 + drop, timestamp_ms: Date.now(), device_id: 'AA' });
        // The entrance has begun: the monitor starts from its first frame.
        expect((document.querySelector('.workspace > .monitor') as HTMLElement).style.opacity).toBe('0');
        const dot = document.querySelector('.status-dot') as HTMLElement;
        expect(dot.style.transform).toBe('scale(1)');
        expect(dot.style.animation).toBe('');
        send(EVENTS.connectionState, { state: 'Disconnected', device_id: 'AA', message: '连接已断开' });
      }
      expect(animate).not.toHaveBeenCalled();
    } finally {
      delete (Element.prototype as { animate?: unknown }).animate;
    }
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
    // Effect clean-ups of an unmounted tree run when the runtime next settles.
    act(() => unmount());
    expect(asked?.signal?.aborted).toBe(true);
  });

  it.each([
    ['a 404', () => new Response('missing', { status: 404 }), '更新检查失败：404'],
    ['a manifest that is not JSON', () => new Response('<html>'), null],
    ['a version that is a number', () => Response.json({ version: 2 }), '更新信息格式不正确'],
  ])('shows no badge and no dialog once the check failed on %s', async (_, response, text) => {
    manifest.mockImplementation(response);
    render(<MainView />);
    const failed = await waitFor(() => {
      const line = bridge.debugLines.find((entry) => entry.startsWith('update check failed '));
      expect(line).toBeDefined();
      return JSON.parse(line!.slice('update check failed '.length)).error as string;
    });
    expect(failed).toBe(text ?? jsonReaderMessage('<html>'));
    expect(screen.queryByRole('button', { name: '更新' })).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByText('Vantrel桌面版')).toBeTruthy();
  });
});
