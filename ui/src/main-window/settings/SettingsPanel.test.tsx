import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/preact';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { SettingsPanel } from './SettingsPanel';
import { unmountAll } from '../../testing/unmountAll';

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge().answer('get_link_preferences', () => ({
    autoConnect: false,
    rememberedSensor: null,
  }));
});
afterEach(() => {
  unmountAll();
  removeFakeBridge();
});

function renderPanel() {
  render(
    <SettingsPanel
      isFloatingVisible={false}
      isTrayVisible
      hasTrayHost
      onBack={vi.fn()}
      onFloatingVisibleChange={vi.fn()}
      onTrayVisibleChange={vi.fn()}
    />,
  );
}

// Until the native answer has come back and been drawn.
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const status = (title: string) =>
  screen.getByText(title).parentElement!.querySelector('.settings-row-status')!;

describe('the start-at-login switch of the settings panel', () => {
  it('shows the entry as found, and offers the background start only while it is on', async () => {
    let entry = { enabled: false, hidden: false };
    bridge.answer('start_at_login', (args) => {
      if (typeof args.enabled === 'boolean') entry = { enabled: args.enabled, hidden: !!args.hidden };
      return entry;
    });
    renderPanel();
    expect(status('开机自启').textContent).toBe('读取中');
    await settle();
    const loginSwitch = screen.getByRole('switch', { name: '登录时自动启动' });
    expect(loginSwitch.getAttribute('aria-checked')).toBe('false');
    expect(status('开机自启').textContent).toBe('已关闭');
    expect(screen.queryByRole('switch', { name: '启动时不显示主界面' })).toBeNull();

    fireEvent.click(loginSwitch);
    await settle();
    expect(loginSwitch.getAttribute('aria-checked')).toBe('true');
    expect(status('开机自启').textContent).toBe('登录后自动启动');

    fireEvent.click(screen.getByRole('switch', { name: '启动时不显示主界面' }));
    await settle();
    expect(status('开机自启').textContent).toBe('登录后在后台启动');
    expect(status('后台启动').textContent).toBe('只显示菜单栏图标');

    fireEvent.click(loginSwitch);
    await settle();
    expect(screen.queryByRole('switch', { name: '启动时不显示主界面' })).toBeNull();
    expect(bridge.calls('start_at_login')).toEqual([
      {},
      { enabled: true, hidden: false },
      { enabled: true, hidden: true },
      { enabled: false, hidden: true },
    ]);
  });

  it('says why the setting cannot be changed', async () => {
    bridge.answer('start_at_login', () => Promise.reject('开机自启设置失败: no configuration folder'));
    renderPanel();
    await settle();
    expect(status('开机自启').textContent).toBe('开机自启设置失败: no configuration folder');
    expect(status('开机自启').getAttribute('data-failed')).toBe('true');
    expect(screen.getByRole('alert').textContent).toBe('开机自启设置失败: no configuration folder');
  });
});
