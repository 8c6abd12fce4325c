// The vendor profile page with the platform's business categories, which it loads from another area.
import { useCallback } from 'react'
import { useAppDispatch } from '@core/store'
import VendorProfilePage from '@features/marketplace/vendor/VendorProfilePage'
import { fetchPublicBusinessCategories } from '@features/platform/businessCategoriesSlice'

export default function VendorProfileRoute() {
  const dispatch = useAppDispatch()
  const load = useCallback(() => void dispatch(fetchPublicBusinessCategories()), [dispatch])
  return <VendorProfilePage loadBusinessCategories={load} />
}
