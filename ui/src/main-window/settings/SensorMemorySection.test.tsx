import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/preact';
import type { LinkPreferences } from '../../native/records';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { unmountAll } from '../../testing/unmountAll';
import { AUTO_CONNECT_OFFER_KEY } from '../shared/autoConnectOffer';
import { SensorMemorySection } from './SensorMemorySection';

const STRAP = { id: 'C0:FF:EE:00:00:01', name: 'Chest Strap' };

let bridge: FakeBridge;
/** What the native side keeps; the commands change it as the native side would. */
let kept: LinkPreferences;

beforeEach(() => {
  bridge = installFakeBridge()
    .answer('get_link_preferences', () => kept)
    .answer('set_link_preferences', (args) => {
      kept = { autoConnect: Boolean(args.autoConnect), rememberedSensor: kept.rememberedSensor };
      return kept;
    })
    .answer('forget_sensor', () => (kept = { autoConnect: false, rememberedSensor: null }));
});
afterEach(() => {
  unmountAll();
  removeFakeBridge();
  localStorage.clear();
});

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const status = () => document.querySelector('.settings-row-status')!.textContent;
const autoConnectSwitch = () => screen.getByRole('switch', { name: '启动时自动连接' }) as HTMLButtonElement;

async function renderSection(preferences: LinkPreferences) {
  kept = preferences;
  render(<SensorMemorySection />);
  await settle();
}

describe('the remembered sensor in the settings panel', () => {
  it('turns linking at start on and off for the remembered sensor', async () => {
    await renderSection({ autoConnect: false, rememberedSensor: STRAP });
    expect(status()).toBe('已记住 Chest Strap');
    expect(autoConnectSwitch().getAttribute('aria-checked')).toBe('false');

    fireEvent.click(autoConnectSwitch());
    await settle();
    expect(bridge.calls('set_link_preferences')).toEqual([{ autoConnect: true }]);
    expect(status()).toBe('启动时连接 Chest Strap');
    expect(autoConnectSwitch().getAttribute('aria-checked')).toBe('true');
    // A choice made here answers the monitor's one-time offer as well.
    expect(localStorage.getItem(AUTO_CONNECT_OFFER_KEY)).not.toBeNull();
  });

  it('forgets the sensor, after which there is nothing to link to at start', async () => {
    await renderSection({ autoConnect: true, rememberedSensor: STRAP });
    fireEvent.click(screen.getByRole('button', { name: '忘记此设备' }));
    await settle();
    expect(bridge.calls('forget_sensor')).toHaveLength(1);
    expect(status()).toBe('尚未记住设备');
    expect(autoConnectSwitch().disabled).toBe(true);
    expect(screen.queryByRole('button', { name: '忘记此设备' })).toBeNull();
  });

  it('names a sensor without a name by its id', async () => {
    await renderSection({ autoConnect: true, rememberedSensor: { id: STRAP.id, name: null } });
    expect(status()).toBe(`启动时连接 ${STRAP.id}`);
  });

  it('says why a change was refused and keeps what the native side last answered', async () => {
    await renderSection({ autoConnect: false, rememberedSensor: STRAP });
    bridge.answer('set_link_preferences', () => Promise.reject('保存连接偏好失败: disk full'));
    fireEvent.click(autoConnectSwitch());
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('保存连接偏好失败: disk full');
    expect(autoConnectSwitch().getAttribute('aria-checked')).toBe('false');
  });
});
