import { describe, expect, it, vi } from 'vitest'
import * as React from 'react'
import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { PasswordInput } from './password-input'
import { PhoneInput } from './phone-input'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

describe('PasswordInput', () => {
  it('switches between hidden and shown text with an eye button outside the tab order', async () => {
    render(<PasswordInput placeholder="Enter current password" defaultValue="s3cret" />)
    const field = screen.getByPlaceholderText('Enter current password')
    expect(field).toHaveAttribute('type', 'password')
    const eye = screen.getByRole('button', { name: 'Show password' })
    expect(eye).toHaveAttribute('tabindex', '-1')
    await userEvent.click(eye)
    expect(field).toHaveAttribute('type', 'text')
    await userEvent.click(screen.getByRole('button', { name: 'Hide password' }))
    expect(field).toHaveAttribute('type', 'password')
  })
})

describe('PhoneInput', () => {
  function Harness({ initial, onChange }: { initial: string; onChange: (v: string) => void }) {
    const [value, setValue] = React.useState(initial)
    return (
      <PhoneInput
        value={value}
        placeholder="Phone"
        onChange={(v) => {
          onChange(v)
          setValue(v)
        }}
      />
    )
  }

  it('starts on Pakistan and reports the number in international form, or empty when cleared', async () => {
    const onChange = vi.fn()
    render(<Harness initial="" onChange={onChange} />)
    const field = screen.getByPlaceholderText('Phone')
    expect(screen.getByRole('combobox')).toHaveValue('PK')
    await userEvent.type(field, '3001234567')
    expect(onChange).toHaveBeenLastCalledWith('+923001234567')
    expect(screen.queryByText('⚠️ Invalid phone format')).not.toBeInTheDocument()
    await userEvent.clear(field)
    expect(onChange).toHaveBeenLastCalledWith('')
  })

  it('warns under the field about a number that is not valid', () => {
    render(<PhoneInput value="+92300123456" onChange={() => {}} placeholder="Phone" />)
    expect(screen.getByText('⚠️ Invalid phone format')).toBeInTheDocument()
  })
})
