// The cost total of a project entry's line: its item cost and its tax, each per unit or as a total.

export interface IncomeCostLine {
  quantity?: number | string | null
  itemCost?: number | string | null
  itemCostType?: string | null
  taxAmount?: number | string | null
  taxAmountType?: string | null
}

function decimal(value: unknown): number {
  if (value === null || value === undefined || value === '') return NaN
  const n = typeof value === 'number' ? value : Number(value)
  return Number.isFinite(n) ? n : NaN
}

const perUnit = (type: string | null | undefined) => type === undefined || type === null || type === 'per_unit'

/**
 * itemCost and taxAmount, each times the quantity when it counts per unit ("per_unit" or no type) and
 * once otherwise. A missing, zero or unreadable quantity counts as 1; a missing or unreadable amount as 0.
 */
export function lineIncomeCostTotal(item: IncomeCostLine): number {
  const q = decimal(item.quantity)
  const quantity = Number.isNaN(q) || q === 0 ? 1 : q
  const cost = decimal(item.itemCost)
  const tax = decimal(item.taxAmount)
  const costPart = Number.isNaN(cost) ? 0 : perUnit(item.itemCostType) ? cost * quantity : cost
  const taxPart = Number.isNaN(tax) ? 0 : perUnit(item.taxAmountType) ? tax * quantity : tax
  return costPart + taxPart
}
