import { describe, expect, it, vi } from 'vitest';
import { EVENTS } from '../native/eventNames';
import type { DeviceSummary, LinkPreferences } from '../native/records';
import { device, subscribed } from '../testing/devices';
import { linkWithFakeBridge, settle } from '../testing/linkFixture';

const STRAP = 'C0:FF:EE:00:00:01';
const ON: LinkPreferences = { autoConnect: true, rememberedSensor: { id: STRAP, name: 'Chest Strap' } };

/** A freshly started page whose native side keeps `preferences` and lists `nearby` once scanning. */
function startedPage(preferences: LinkPreferences, nearby: DeviceSummary[]) {
  const fixture = linkWithFakeBridge();
  fixture.bridge
    .answer('get_link_preferences', () => preferences)
    .answer('start_scan', () => nearby)
    .answer('get_devices', () => nearby)
    .answer('stop_scan', () => true)
    .answer('connect_device', (args) => subscribed(String(args.deviceId)))
    .answer('read_battery', (args) => ({ device_id: args.deviceId, level: 80 }))
    .answer('read_device_info', () => ({}));
  return fixture;
}

describe('linking to the remembered sensor at start', () => {
  it.each([
    ['by its id', [device('C0:FF:EE:00:00:09', 'Arm Band'), device(STRAP, 'Chest Strap')], STRAP],
    ['by its name when its address changed', [device('D0:00:00:00:00:07', 'Chest Strap')], 'D0:00:00:00:00:07'],
  ])('finds it %s and links through the usual connecting states', async (_, nearby, linkedId) => {
    const { bridge, link, state } = startedPage(ON, nearby);
    const states: string[] = [];
    link.subscribe(() => states.at(-1) !== state().connection.state && states.push(state().connection.state));
    await link.connectRememberedSensor();
    expect(bridge.calls('connect_device')).toEqual([{ deviceId: linkedId }]);
    expect(states).toEqual(['Connecting', 'Subscribed']);
    expect(state().isLive).toBe(true);
    expect(state().selectedId).toBe(linkedId);
  });

  it('leaves the device list as at any start when the sensor is not found within the scan', async () => {
    const { bridge, link, state } = startedPage(ON, [device('C0:FF:EE:00:00:09', 'Arm Band')]);
    const connecting = link.connectRememberedSensor();
    await vi.advanceTimersByTimeAsync(10_000);
    await connecting;
    expect(bridge.calls('connect_device')).toEqual([]);
    expect(bridge.calls('stop_scan')).toHaveLength(1);
    expect(state()).toMatchObject({ devices: [], selectedId: null });
    expect(state().connection).toEqual({ state: 'Idle', device_id: null, message: null });
  });

  it.each<[string, LinkPreferences]>([
    ['off', { autoConnect: false, rememberedSensor: { id: STRAP, name: 'Chest Strap' } }],
    ['off and forgotten', { autoConnect: false, rememberedSensor: null }],
  ])('does nothing when linking at start is %s', async (_, preferences) => {
    const { bridge, link, state } = startedPage(preferences, [device(STRAP, 'Chest Strap')]);
    const before = state();
    await link.connectRememberedSensor();
    expect(bridge.invocations.map((call) => call.command)).toEqual(['get_link_preferences']);
    expect(state()).toBe(before);
  });

  it('ends the search when the user starts a scan of their own', async () => {
    const { bridge, link, state } = startedPage(ON, []);
    const connecting = link.connectRememberedSensor();
    await settle();
    expect(state().connection.state).toBe('Connecting');
    // The strap shows up in the user's scan, which the search would see too.
    bridge.answer('start_scan', () => [device(STRAP, 'Chest Strap')]);
    bridge.answer('get_devices', () => [device(STRAP, 'Chest Strap')]);
    void link.startScan();
    await vi.advanceTimersByTimeAsync(10_000);
    await connecting;
    expect(bridge.calls('connect_device')).toEqual([]);
    expect(state().connection.state).not.toBe('Connecting');
  });

  it('leaves a link the native side already told of alone', async () => {
    const { bridge, link } = startedPage(ON, [device(STRAP, 'Chest Strap')]);
    bridge.send(EVENTS.connectionState, subscribed(STRAP));
    await link.connectRememberedSensor();
    // The link is taken over (its battery and facts read), never made again.
    const asked = bridge.invocations.map((invocation) => invocation.command);
    expect(asked).not.toContain('connect_device');
    expect(asked).not.toContain('start_scan');
    expect(asked).not.toContain('get_link_preferences');
  });
});
