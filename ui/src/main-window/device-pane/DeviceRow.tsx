import { useId, useLayoutEffect, useRef } from 'react';
import Bluetooth from 'lucide-react/icons/bluetooth';
import LoaderCircle from 'lucide-react/icons/loader-circle';
import type { DeviceSummary } from '../../native/records';
import { EASE } from '../../theme/easing';
import { heldFrames } from '../../theme/heldLoop';
import { enter, pulse } from '../../theme/motion';
import { deviceDetail, deviceName } from '../shared/displayTexts';
import { SPINNER_TURN } from './connectSpinner';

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
  const spinnerRef = useRef<SVGSVGElement>(null);
  const isBusy = busyText !== null;
  const name = deviceName(device);
  const nameId = useId();
  const detailId = useId();

  useLayoutEffect(
    () => enter(rowRef.current, { y: -5, duration: 0.26, ease: EASE.standard, delay: settleDelay(index) }),
    [],
  );
  useLayoutEffect(() => {
    if (!isBusy) return;
    const stopPulse = pulse(buttonRef.current);
    const stopTurning = heldFrames(spinnerRef.current, 'transform', SPINNER_TURN);
    return () => {
      stopPulse();
      stopTurning();
    };
  }, [isBusy]);

  const select = () => props.onSelect(device.id);

  // The row selects on a click anywhere; its own button (the device's glyph and texts) gives
  // the keyboard the same, Enter and Space included, also while another row connects. The
  // connect button sits beside it, so no control sits inside another.
  return (
    <div
      ref={rowRef}
      className={isSelected ? 'device-row selected' : 'device-row'}
      role="listitem"
      onClick={select}
    >
      <div className="device-row-content">
        <button
          type="button"
          className="device-select"
          aria-pressed={isSelected}
          // The name first, then the detail, as the row shows them.
          aria-labelledby={`${nameId} ${detailId}`}
        >
          <span className="device-tile" aria-hidden="true">
            <Bluetooth />
          </span>
          <span className="device-text">
            <span className="device-name" id={nameId}>
              {name}
            </span>
            <span className="device-detail" id={detailId}>
              {deviceDetail(device)}
            </span>
          </span>
        </button>
        <button
          ref={buttonRef}
          type="button"
          className="control-button connect-button"
          disabled={connectDisabled}
          aria-busy={isBusy}
          // Among several rows, "连接" alone would not say which device it connects.
          aria-label={`${busyText ?? '连接'} ${name}`}
          onClick={(event) => {
            // The connect action selects the device itself.
            event.stopPropagation();
            props.onConnect(device);
          }}
        >
          {isBusy ? (
            <>
              <LoaderCircle className="connect-spinner" aria-hidden="true" ref={spinnerRef} />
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
