import { getExampleNumber, isPossiblePhoneNumber, isValidPhoneNumber, parsePhoneNumberFromString } from 'libphonenumber-js'
import examples from 'libphonenumber-js/mobile/examples'

/**
 * Empty counts as valid. Otherwise the number must be possible and valid for its country, and its
 * national number may differ by at most one digit in length from the country's example number.
 */
export function isValidPhone(value: string | null | undefined): boolean {
  if (!value) return true
  if (!isPossiblePhoneNumber(value) || !isValidPhoneNumber(value)) return false
  const parsed = parsePhoneNumberFromString(value)
  if (!parsed?.country) return true
  const example = getExampleNumber(parsed.country, examples)
  if (!example) return true
  return Math.abs(String(parsed.nationalNumber).length - String(example.nationalNumber).length) <= 1
}
