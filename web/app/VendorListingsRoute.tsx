// The vendor listings page with the business's product categories, which live in the products area.
import { useMemo } from 'react'
import { useAppDispatch, useAppSelector } from '@core/store'
import type { ListingCategories } from '@features/marketplace/vendor/ListingDialog'
import VendorListingsPage from '@features/marketplace/vendor/VendorListingsPage'
import { createCategoryTree, fetchCategories, selectCategories } from '@features/products/reference/categoriesSlice'

export default function VendorListingsRoute() {
  const dispatch = useAppDispatch()
  const { items } = useAppSelector(selectCategories)
  const categories = useMemo<ListingCategories>(
    () => ({
      names: items.map((c) => c.name),
      load: () => void dispatch(fetchCategories()),
      add: async (name) => {
        const made = await dispatch(createCategoryTree({ name, description: '', subNames: [] }))
        if (!createCategoryTree.fulfilled.match(made)) return false
        await dispatch(fetchCategories())
        return true
      },
    }),
    [dispatch, items],
  )
  return <VendorListingsPage categories={categories} />
}
