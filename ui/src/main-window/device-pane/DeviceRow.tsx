import { useLayoutEffect, useRef } from 'react';
import { Bluetooth, LoaderCircle } from 'lucide-react';
import type { DeviceSummary } from '../../native/records';
import { EASE } from '../../theme/easing';
import { enter, pulse } from '../../theme/motion';
import { deviceDetail, deviceName } from '../shared/displayTexts';

interface DeviceRowProps {
  device: DeviceSummary;
  index: number;
  isSelected: boolean;
  /** The connecting text when this row's device is being connected, else null. */
  busyText: string | null;
  connectDisabled: boolean;
  onConnect: (device: DeviceSummary) => void;
  onSelect: (deviceId: string) => void;
}

/** Rows 2 to 7 settle one after another; later rows would only keep the user waiting. */
const settleDelay = (index: number) => (index >= 1 && index <= 6 ? index * 0.028 : 0);

export function DeviceRow(props: DeviceRowProps) {
  const { device, index, isSelected, busyText, connectDisabled } = props;
  const rowRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const isBusy = busyText !== null;

  useLayoutEffect(() => {
    enter(rowRef.current, { y: -5, duration: 0.26, ease: EASE.standard, delay: settleDelay(index) });
  }, []);
  useLayoutEffect(() => {
    if (isBusy) pulse(buttonRef.current);
  }, [isBusy]);

  const select = () => props.onSelect(device.id);

  // The row is a list item whose one control is its connect button: a pointer selects by the
  // row, the keyboard by reaching the button, so no control sits inside another.
  return (
    <div
      ref={rowRef}
      className={isSelected ? 'device-row selected' : 'device-row'}
      role="listitem"
      aria-current={isSelected || undefined}
      onClick={select}
    >
      <div className="device-row-content">
        <span className="device-tile" aria-hidden="true">
          <Bluetooth />
        </span>
        <span className="device-text">
          <span className="device-name">{deviceName(device)}</span>
          <span className="device-detail">{deviceDetail(device)}</span>
        </span>
        <button
          ref={buttonRef}
          type="button"
          className="control-button connect-button"
          disabled={connectDisabled}
          aria-busy={isBusy}
          onFocus={select}
          onClick={(event) => {
            // The connect action selects the device itself.
            event.stopPropagation();
            props.onConnect(device);
          }}
        >
          {isBusy ? (
            <>
              <LoaderCircle className="connect-spinner" aria-hidden="true" />
              <span className="connect-busy-text">{busyText}</span>
            </>
          ) : (
            '连接'
          )}
        </button>
      </div>
    </div>
  );
}
