import { describe, expect, it } from 'vitest'
import {
  emptySignupForm,
  signupBody,
  toggleType,
  validateSignupStep,
  type SignupField,
  type SignupForm,
} from '@core/auth/signupRules'

// A form that passes every step; each case below breaks one field.
const valid: SignupForm = {
  businessName: 'Corner Shop',
  typeIds: ['t1'],
  ownerName: 'Olive Owner',
  email: 'olive@shop.test',
  phone: '+12025550123',
  country: 'Canada',
  password: 'Secret123',
  confirmPassword: 'Secret123',
  refCode: '',
  acceptTerms: true,
}

describe('sign-up checks: each field gives its first failing rule', () => {
  // [step, field, value, message], in the order the rules are tested.
  const cases: Array<[number, SignupField, SignupForm[SignupField], string]> = [
    [1, 'businessName', '', 'Business name is required'],
    [1, 'businessName', '   ', 'Business name is required'],
    [1, 'typeIds', [], 'Please select a business type'],
    [2, 'ownerName', ' ', 'Owner name is required'],
    [2, 'email', '', 'Email is required'],
    [2, 'email', 'olive@shop', 'Invalid email format'],
    [2, 'email', 'olive shop@x.co', 'Invalid email format'],
    [2, 'email', 'a@b@c.co', 'Invalid email format'],
    [2, 'phone', '', 'Phone number is required'],
    [2, 'phone', '+1202555', 'Invalid phone number'],
    [2, 'country', '', 'Country is required'],
    [3, 'password', '', 'Password is required'],
    [3, 'password', 'Ab1', 'Min 8 characters'],
    [3, 'password', 'abcdefg1', 'Must contain 1 uppercase letter'],
    [3, 'password', 'Abcdefgh', 'Must contain 1 number'],
    [3, 'confirmPassword', 'Secret124', 'Passwords do not match'],
    [4, 'acceptTerms', false, 'You must accept the terms'],
  ]

  it.each(cases)('step %i, %s = %j -> "%s"', (step, field, value, message) => {
    const form = { ...valid, [field]: value }
    // A changed password no longer matches its confirmation: only the password rule is under test.
    if (field === 'password') form.confirmPassword = value as string
    expect(validateSignupStep(step, form)).toEqual({ [field]: message })
  })

  it.each([1, 2, 3, 4])('step %i of a complete form passes', (step) => {
    expect(validateSignupStep(step, valid)).toEqual({})
  })

  it('an empty form fails every field of a step at once, and only that step', () => {
    const empty = emptySignupForm()
    expect(validateSignupStep(1, empty)).toEqual({
      businessName: 'Business name is required',
      typeIds: 'Please select a business type',
    })
    expect(validateSignupStep(2, empty)).toEqual({
      ownerName: 'Owner name is required',
      email: 'Email is required',
      phone: 'Phone number is required',
      country: 'Country is required',
    })
    expect(validateSignupStep(3, empty)).toEqual({ password: 'Password is required' })
    expect(validateSignupStep(4, empty)).toEqual({ acceptTerms: 'You must accept the terms' })
  })
})

describe('business types: primary by name, add-ons by id', () => {
  const types = [
    { id: 'a', name: 'Retail Store' },
    { id: 'b', name: 'Restaurant' },
    { id: 'c', name: 'Pharmacy' },
  ]

  it.each([
    [['a'], 'Retail Store', []],
    [['a', 'c', 'b'], 'Retail Store', ['c', 'b']],
    // A, then B, then A removed: B is primary and nothing else is sent.
    [['a', 'b', 'a'], 'Restaurant', []],
    [['b', 'c', 'b', 'a'], 'Pharmacy', ['a']],
  ])('clicking %j sends %s with add-ons %j', (clicks, primary, addOns) => {
    const typeIds = clicks.reduce<Array<string | number>>((ids, id) => toggleType(ids, id), [])
    const body = signupBody({ ...valid, typeIds }, types)
    expect(body.businessType).toBe(primary)
    expect(body.additionalBusinessTypeIds).toEqual(addOns)
  })

  it('sends the fields as typed, the referral code trimmed, and leaves an empty code out', () => {
    expect(signupBody({ ...valid, typeIds: ['a'], refCode: '  FRIEND10 ' }, types)).toEqual({
      businessName: 'Corner Shop',
      ownerName: 'Olive Owner',
      email: 'olive@shop.test',
      phone: '+12025550123',
      password: 'Secret123',
      businessType: 'Retail Store',
      additionalBusinessTypeIds: [],
      country: 'Canada',
      refCode: 'FRIEND10',
    })
    expect(signupBody({ ...valid, typeIds: ['a'], refCode: '   ' }, types)).not.toHaveProperty('refCode')
  })
})
