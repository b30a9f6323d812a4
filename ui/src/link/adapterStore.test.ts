import { describe, expect, it } from 'vitest';
import { EVENTS } from '../native/eventNames';
import { deferred } from '../testing/deferred';
import { linkWithFakeBridge, settle } from '../testing/linkFixture';
import { nativeState } from '../testing/nativeState';


describe('the adapter as the main page follows it', () => {
  it.each(['on', 'off', 'blocked', 'none'] as const)('starts from the native state "%s"', async (told) => {
    const { bridge, link } = linkWithFakeBridge();
    bridge.answer('get_native_state', () => nativeState({ adapter_state: told })).answer('get_devices', () => []);
    await link.startFromNativeState();
    expect(link.adapter.getSnapshot().state).toBe(told);
  });

  it('keeps an event that came while the native state was on its way', async () => {
    const { bridge, link } = linkWithFakeBridge();
    const answer = deferred<unknown>();
    bridge.answer('get_native_state', () => answer.promise).answer('get_devices', () => []);
    const started = link.startFromNativeState();
    bridge.send(EVENTS.adapterState, 'on');
    answer.resolve(nativeState({ adapter_state: 'off' }));
    await started;
    expect(link.adapter.getSnapshot().state).toBe('on');
  });

  it('follows each state told and drops a payload it cannot read', () => {
    const { bridge, link } = linkWithFakeBridge();
    for (const told of ['off', 'none', 'blocked', 'on']) {
      bridge.send(EVENTS.adapterState, told);
      expect(link.adapter.getSnapshot().state).toBe(told);
    }
    bridge.send(EVENTS.adapterState, 'sideways');
    expect(link.adapter.getSnapshot().state).toBe('on');
  });

  it('stops following with the link', () => {
    const { bridge, stopFollowing } = linkWithFakeBridge();
    expect(bridge.listenerCount(EVENTS.adapterState)).toBe(1);
    stopFollowing();
    expect(bridge.listenerCount(EVENTS.adapterState)).toBe(0);
  });
});

describe('turning Bluetooth on', () => {
  it('asks the native side once and clears an earlier refusal when the radio comes on', async () => {
    const { bridge, link } = linkWithFakeBridge();
    bridge.answerInTurn(
      'turn_on_bluetooth',
      () => Promise.reject('系统不允许本应用打开蓝牙'),
      () => true,
    );
    bridge.send(EVENTS.adapterState, 'off');
    await link.adapter.turnOn();
    expect(link.adapter.getSnapshot()).toMatchObject({
      state: 'off',
      turningOn: false,
      turnOnError: '系统不允许本应用打开蓝牙',
    });
    const second = link.adapter.turnOn();
    expect(link.adapter.getSnapshot()).toMatchObject({ turningOn: true, turnOnError: null });
    await second;
    bridge.send(EVENTS.adapterState, 'on');
    expect(link.adapter.getSnapshot()).toMatchObject({ state: 'on', turnOnError: null });
    expect(bridge.calls('turn_on_bluetooth')).toHaveLength(2);
    await settle();
  });
});
