import { describe, expect, it, vi } from 'vitest'
import * as React from 'react'
import { fireEvent, render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { chosenOptions, MultiSelect, toggleValue, type MultiSelectOption } from './multi-select'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

const options: MultiSelectOption[] = [
  { value: 'a', label: 'Apples' },
  { value: 'b', label: 'Bread' },
  { value: 'c', label: 'Cheese' },
]

describe('MultiSelect ordering', () => {
  it.each<[string[], string[]]>([
    [[], []],
    [['c', 'a'], ['a', 'c']],
    [['b', 'zz', 'a'], ['a', 'b']],
    [['zz'], []],
  ])('selected %j shows badges %j', (selected, badges) => {
    expect(chosenOptions(options, selected).map((o) => o.value)).toEqual(badges)
  })

  it.each<[string[], string, string[]]>([
    [[], 'b', ['b']],
    [['c'], 'a', ['c', 'a']],
    [['c', 'zz', 'a'], 'c', ['zz', 'a']],
    [['zz'], 'b', ['zz', 'b']],
  ])('toggling %j with %s gives %j', (selected, value, expected) => {
    expect(toggleValue(selected, value)).toEqual(expected)
  })
})

function Harness({ initial, onChange }: { initial: string[]; onChange?: (v: string[]) => void }) {
  const [selected, setSelected] = React.useState(initial)
  return (
    <MultiSelect
      options={options}
      selected={selected}
      onChange={(v) => {
        onChange?.(v)
        setSelected(v)
      }}
    />
  )
}

describe('MultiSelect', () => {
  it('shows the placeholder, opens the list and adds values at the end', async () => {
    const onChange = vi.fn()
    render(<Harness initial={['zz']} onChange={onChange} />)
    const box = screen.getByRole('combobox')
    expect(box).toHaveTextContent('Select items...')

    await userEvent.click(box)
    const list = screen.getByRole('listbox')
    await userEvent.click(within(list).getByRole('option', { name: 'Cheese' }))
    await userEvent.click(within(list).getByRole('option', { name: 'Apples' }))
    expect(onChange).toHaveBeenLastCalledWith(['zz', 'c', 'a'])
    expect(within(list).getByRole('option', { name: 'Cheese' })).toHaveAttribute('aria-selected', 'true')
    expect(within(list).getByRole('option', { name: 'Bread' })).toHaveAttribute('aria-selected', 'false')
    // Badges follow the options' order, the unknown value shows none.
    expect(Array.from(box.querySelectorAll('[data-slot="badge"]')).map((b) => b.textContent)).toEqual(['Apples', 'Cheese'])

    await userEvent.click(within(list).getByRole('option', { name: 'Cheese' }))
    expect(onChange).toHaveBeenLastCalledWith(['zz', 'a'])
  })

  it("a badge's X removes its value without opening the list; Enter on it works too", async () => {
    const onChange = vi.fn()
    render(<Harness initial={['a', 'b', 'c']} onChange={onChange} />)
    await userEvent.click(screen.getByRole('button', { name: 'Remove Bread' }))
    expect(onChange).toHaveBeenLastCalledWith(['a', 'c'])
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument()
    expect(screen.getByRole('combobox')).toHaveAttribute('aria-expanded', 'false')

    fireEvent.keyDown(screen.getByRole('button', { name: 'Remove Apples' }), { key: 'Enter' })
    expect(onChange).toHaveBeenLastCalledWith(['c'])
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument()
  })

  it('says so when there are no options', async () => {
    render(<MultiSelect options={[]} selected={[]} onChange={() => {}} placeholder="Pick tags" />)
    expect(screen.getByRole('combobox')).toHaveTextContent('Pick tags')
    await userEvent.click(screen.getByRole('combobox'))
    expect(screen.getByText('No options available')).toBeInTheDocument()
  })
})
