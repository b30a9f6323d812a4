import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/preact';
import type { LinkState } from '../../link/linkState';
import { device } from '../../testing/devices';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { MonitorLinkStub } from '../../testing/monitorLinkStub';
import { unmountAll } from '../../testing/unmountAll';
import { AutoConnectOffer } from './AutoConnectOffer';

const OFFER = '下次启动时自动连接此设备？';
const LIVE: Partial<LinkState> = {
  connection: { state: 'Subscribed', device_id: 'C0:FF:EE:00:00:01', message: null },
  devices: [device('C0:FF:EE:00:00:01', 'Chest Strap')],
  selectedId: 'C0:FF:EE:00:00:01',
};

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge().answer('set_link_preferences', (args) => ({
    autoConnect: args.autoConnect,
    rememberedSensor: args.rememberedSensor,
  }));
});
afterEach(() => {
  unmountAll();
  removeFakeBridge();
  localStorage.clear();
});

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const offer = (state: Partial<LinkState> = LIVE) => {
  const link = new MonitorLinkStub(state);
  render(<AutoConnectOffer link={link} />);
  return link;
};

describe('the one-time offer to link at start', () => {
  it('waits until a sensor is live', () => {
    const link = offer({ ...LIVE, connection: { state: 'Connecting', device_id: null, message: null } });
    expect(screen.queryByText(OFFER)).toBeNull();
    act(() => link.change(LIVE));
    expect(screen.getByText(OFFER)).toBeTruthy();
  });

  it.each([
    ['自动连接', true],
    ['不用了', false],
  ])('"%s" remembers the sensor with linking at start %s, and the offer never comes back', async (button, on) => {
    offer();
    fireEvent.click(screen.getByRole('button', { name: button }));
    await settle();
    expect(bridge.calls('set_link_preferences')).toEqual([
      { autoConnect: on, rememberedSensor: { id: 'C0:FF:EE:00:00:01', name: 'Chest Strap' } },
    ]);
    expect(screen.queryByText(OFFER)).toBeNull();

    unmountAll();
    offer();
    expect(screen.queryByText(OFFER)).toBeNull();
  });

  it('says why an answer could not be kept and stays to be answered again', async () => {
    bridge.answer('set_link_preferences', () => Promise.reject('保存连接偏好失败: read-only'));
    offer();
    fireEvent.click(screen.getByRole('button', { name: '自动连接' }));
    await settle();
    expect(screen.getByText('保存连接偏好失败: read-only')).toBeTruthy();
    expect(screen.getByRole('button', { name: '自动连接' })).toBeTruthy();
    expect(localStorage.length).toBe(0);
  });
});
