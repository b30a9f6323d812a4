import type { ReactNode } from 'react';
import { ICON_GLYPHS } from '../floating-style/iconGlyphs';
import {
  BACKGROUND_COLOUR_SWATCHES,
  ICON_TYPES,
  TEXT_COLOUR_SWATCHES,
  TRANSPARENT_SWATCH,
} from './choices';
import {
  ColourSwatch,
  CustomColourSwatch,
  OptionButton,
  RangeTile,
  Section,
  Tile,
  type SectionProps,
} from './SettingsControls';
import {
  isBackgroundColourChosen,
  isCustomBackgroundColour,
  isCustomTextColour,
  isTextColourChosen,
  withBackgroundColour,
  withTextColour,
  withTransparentBackground,
} from './styleChanges';

export function IconSection({ style, form }: SectionProps) {
  const chosen = ICON_TYPES.find((type) => type.value === style.iconStyle);
  return (
    <Section label="图标" tiles>
      <RangeTile
        label="大小"
        name="图标大小"
        field="iconSize"
        style={style}
        form={form}
      />
      <Tile label="类型" value={chosen?.name}>
        <div className="fs-row" data-columns="4">
          {ICON_TYPES.map(({ value, name }) => {
            const Glyph = ICON_GLYPHS[value];
            return (
              <OptionButton
                key={value}
                label={name}
                active={style.iconStyle === value}
                onClick={() => form.change((s) => ({ ...s, iconStyle: value }))}
              >
                <Glyph size={17} strokeWidth={2.35} aria-hidden />
              </OptionButton>
            );
          })}
        </div>
      </Tile>
    </Section>
  );
}

export function FontSection({ style, form }: SectionProps) {
  const choose = (colour: string) => form.change((s) => withTextColour(s, colour));
  return (
    <Section label="字号" tiles>
      <RangeTile
        label="大小"
        name="字号大小"
        field="fontSize"
        style={style}
        form={form}
      />
      <Tile label="颜色" value={style.textColor}>
        <ColourChoices
          swatches={TEXT_COLOUR_SWATCHES}
          label="字体颜色"
          customLabel="自定义字体颜色"
          colour={style.textColor}
          isChosen={(colour) => isTextColourChosen(style, colour)}
          isCustom={isCustomTextColour(style)}
          onChoose={choose}
        />
      </Tile>
    </Section>
  );
}

export function BackgroundSection({ style, form }: SectionProps) {
  const choose = (colour: string) => form.change((s) => withBackgroundColour(s, colour));
  const transparent = style.backgroundMode === 'transparent';
  return (
    <Section label="背景" tiles>
      <RangeTile
        label="宽度"
        name="背景宽度"
        field="backgroundWidth"
        style={style}
        form={form}
      />
      <RangeTile
        label="高度"
        name="背景高度"
        field="backgroundHeight"
        style={style}
        form={form}
      />
      <Tile label="背景色" value={transparent ? '透明' : style.backgroundStart}>
        <ColourChoices
          swatches={BACKGROUND_COLOUR_SWATCHES}
          label="背景色"
          customLabel="自定义背景色"
          colour={style.backgroundStart}
          isChosen={(colour) => isBackgroundColourChosen(style, colour)}
          isCustom={isCustomBackgroundColour(style)}
          onChoose={choose}
        >
          <button
            type="button"
            className="fs-swatch"
            data-kind={TRANSPARENT_SWATCH}
            data-active={transparent}
            aria-pressed={transparent}
            title="透明"
            aria-label="背景透明"
            onClick={() => form.change(withTransparentBackground)}
          />
        </ColourChoices>
      </Tile>
      <RangeTile
        label="圆角"
        name="圆角"
        field="radius"
        style={style}
        form={form}
      />
    </Section>
  );
}

interface ColourChoicesProps {
  swatches: readonly string[];
  label: string;
  customLabel: string;
  colour: string;
  isChosen: (colour: string) => boolean;
  isCustom: boolean;
  onChoose: (colour: string) => void;
  children?: ReactNode;
}

// A row of preset colours and a custom picker; extra choices (such as "transparent") lead it.
function ColourChoices(props: ColourChoicesProps) {
  return (
    <div className="fs-swatches">
      {props.children}
      {props.swatches.map((colour) => (
        <ColourSwatch
          key={colour}
          colour={colour}
          name={`${props.label} ${colour}`}
          active={props.isChosen(colour)}
          onChoose={() => props.onChoose(colour)}
        />
      ))}
      <CustomColourSwatch
        name={props.customLabel}
        colour={props.colour}
        active={props.isCustom}
        onChoose={props.onChoose}
      />
    </div>
  );
}
