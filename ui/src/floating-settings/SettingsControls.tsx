import type { CSSProperties, ReactNode } from 'react';
import {
  FIELD_BOUNDS,
  type BoundedField,
  type FloatingStyle,
} from '../floating-style/floatingStyle';
import { rangeProgress, withNumber } from './styleChanges';
import './settings-controls.css';
import type { StyleForm } from './styleForm';

/** What every section of the form works on. */
export interface SectionProps {
  style: FloatingStyle;
  form: StyleForm;
}

export function Section(props: { label: string; tiles?: boolean; children: ReactNode }) {
  return (
    <section className="fs-section" data-layout={props.tiles ? 'tiles' : 'stack'}>
      <div className="fs-section-label">{props.label}</div>
      {props.children}
    </section>
  );
}

/** One control of a tiled section: its label and value on top, the control across below. */
export function Tile(props: { label: string; value?: ReactNode; children: ReactNode }) {
  return (
    <div className="fs-tile">
      <div className="fs-tile-head">
        <span className="fs-tile-label">{props.label}</span>
        <span className="fs-tile-value">{props.value}</span>
      </div>
      {props.children}
    </div>
  );
}

export function OptionButton(props: {
  active: boolean;
  onClick: () => void;
  label?: string;
  className?: string;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      className={props.className ? `fs-option ${props.className}` : 'fs-option'}
      data-active={props.active}
      aria-pressed={props.active}
      title={props.label}
      aria-label={props.label}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

interface RangeTileProps extends SectionProps {
  label: string;
  name: string;
  field: BoundedField;
}

/** A slider tile for one bounded field; the value is applied on every step of a drag. */
export function RangeTile({ label, name, field, style, form }: RangeTileProps) {
  const { min, max } = FIELD_BOUNDS[field];
  const value = style[field];
  const fill = { '--range-progress': rangeProgress(field, value) } as CSSProperties;
  return (
    <Tile label={label} value={value}>
      <input
        type="range"
        className="fs-range"
        min={min}
        max={max}
        step={1}
        value={value}
        aria-label={name}
        style={fill}
        onChange={(event) => {
          const chosen = Number(event.currentTarget.value);
          form.change((s) => withNumber(s, field, chosen));
        }}
      />
    </Tile>
  );
}

export function ColourSwatch(props: {
  colour: string;
  name: string;
  active: boolean;
  onChoose: () => void;
}) {
  return (
    <button
      type="button"
      className="fs-swatch"
      data-active={props.active}
      aria-pressed={props.active}
      title={props.colour}
      aria-label={props.name}
      style={{ '--swatch-colour': props.colour } as CSSProperties}
      onClick={props.onChoose}
    />
  );
}

/** The rainbow swatch with the platform's colour picker laid invisibly over it. */
export function CustomColourSwatch(props: {
  name: string;
  colour: string;
  active: boolean;
  onChoose: (colour: string) => void;
}) {
  return (
    <label className="fs-swatch" data-kind="custom" data-active={props.active} title={props.name}>
      <input
        type="color"
        aria-label={props.name}
        value={props.colour.toLowerCase()}
        onChange={(event) => props.onChoose(event.currentTarget.value)}
      />
    </label>
  );
}
